// The UCI dialogue: its own line reader on standard input (lines of any length, read during a
// search too), the commands of an interface, the options, and the engine's answers.
#pragma once

#include <string>

// What the dialogue puts before every message: an interface shows info strings and takes any
// other line for a fault.
constexpr const char* UCI_INFO_PREFIX = "info string ";

// "uci" from the console: answers the identification and the options, then runs the dialogue
// until "quit" or the end of input and ends the process (status 0). Never returns.
void uciCommand(const char* arguments);

// One line of the dialogue outside a search (tests feed lines here).
void handleUciLine(const std::string& line);

// The periodic input test during a search: reads what has arrived, answers "isready" at once,
// ends the search on "stop" and "quit", turns pondering into a timed search on "ponderhit",
// and keeps every other line for after the search.
void pollUciInput();
