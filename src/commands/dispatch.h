// The command dispatcher: one entry for every line of the console and the xboard dialogue.
#pragma once

// Matches line against the keywords in their fixed order and carries it out. Always returns 1
// and sets commandLength to 0; "exit" and "quit" end the process instead.
int executeCommand(const char* line);

// The one way a refusal or an error reaches the user: text and a line end, then a flush.
void printErrorLine(const char* text);
