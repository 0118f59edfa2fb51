// The command dispatcher: one entry for every line of the console and the xboard dialogue, the
// table of keywords in their order of tests.
#pragma once

// Which dialogue a keyword row is tested in.
enum Dialogue { BOTH_DIALOGUES, CONSOLE_ONLY, XBOARD_ONLY };

// How a row's keyword is compared with the line.
enum MatchKind { EXACT_MATCH, PREFIX_MATCH, ANY_LINE };

// One row of the order of tests. The handler receives the text after the keyword (the empty
// text for exact keywords, the whole line for the final catch-all row).
struct CommandRow {
    const char* keyword;
    const char* alternative; // a second exact keyword with the same meaning, or nullptr
    MatchKind kind;
    Dialogue dialogue;
    void (*handler)(const char* arguments);
};

// The rows in their fixed order; the last one matches every line.
extern const CommandRow COMMAND_TABLE[];
extern const int COMMAND_ROWS;

// Matches line against the keywords in their fixed order and carries it out. Always returns 1
// and sets commandLength to 0; "exit" and "quit" end the process instead.
int executeCommand(const char* line);

// The first row that takes line in the current dialogue; arguments receives the handler's text.
const CommandRow* findCommandRow(const char* line, const char*& arguments);

// Every setting of both dialogues back to the value a fresh program starts with, before the
// ini file (tests and the fuzz targets start each case from here).
void resetSettings();
