// The command dispatcher: one entry for every line of the console and the xboard dialogue, the
// table of keywords in their order of tests, and the argument readers the handlers share.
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

// The one way a refusal or an error reaches the user: text and a line end, then a flush.
void printErrorLine(const char* text);

// Every setting of both dialogues back to the value a fresh program starts with, before the
// ini file (tests and the fuzz targets start each case from here).
void resetSettings();

// Argument readers
// Reads a decimal integer as a "%d" conversion would (leading white space, optional sign) but
// limits values beyond the 32-bit range to its ends instead of overflowing. False, leaving
// value alone, when the text does not begin with a number. end (if given) is set past it.
bool readInteger(const char* text, int& value, const char** end = nullptr);
// Copies the first white-space-delimited word of text into word (size bytes with the NUL),
// cutting a longer word. Returns the number of characters copied; 0 when there is no word.
int readWord(const char* text, char* word, int size);
