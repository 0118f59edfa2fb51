// The settings that the interfaces change by name: one table of options from which the UCI and
// the xboard dialogue print their declarations and through which both apply a value, and the
// one way a dialogue opens another book.
#pragma once

// How an option takes its value. A file option is a name of a file: UCI declares it a string,
// xboard a file.
enum OptionKind { SPIN_OPTION, CHECK_OPTION, COMBO_OPTION, BUTTON_OPTION, FILE_OPTION };

// The dialogue that declares an option or hands over its value.
enum OptionDialogue { UCI_OPTIONS, XBOARD_OPTIONS };

// One option. Each dialogue lists its options by their places (1, 2, ...), so the table's own
// order is free and a new option takes the next place in the dialogues that offer it. The
// declarations show the values in effect as the defaults, and a value outside the range is
// refused, never clamped: the setting stays as the interface last saw it declared.
struct OptionRow {
    const char* name;
    OptionKind kind;
    int uciPlace;     // place among the UCI options, 0 where UCI does not offer it
    int xboardPlace;  // place among the xboard option features, 0 where xboard does not offer it
    int low;          // spin: smallest value; combo: first choice; file: shortest name
    int high;         // spin: largest value; combo: last choice; file: longest name
    int (*largest)(); // spin: the largest value where the machine sets it (high unused), or nullptr
    int (*value)();   // spin, check (0 or 1), combo (the choice): the value in effect
    const char* (*text)(int choice); // combo: the name of a choice; file: the name in effect
    void (*set)(int number, const char* text); // applies a value inside the range
};

// The rows; each dialogue offers those with a place of its own.
extern const OptionRow OPTION_TABLE[];
extern const int OPTION_ROWS;

// Declarations
// The "option name ..." lines (UCI) or the "feature option=..." lines (xboard) of the options
// that dialogue offers, in their places.
void printOptionDeclarations(OptionDialogue dialogue);

// Setting
// The option of that name that the dialogue offers (UCI ignores the case of the name, xboard
// does not), or nullptr.
const OptionRow* findOption(OptionDialogue dialogue, const char* name);
// Applies value (the text after the name, without the blanks around it) to option: a check
// takes true or false in UCI and 1 or 0 in xboard, a spin a decimal number within its range, a
// combo one of its choices (case ignored), a file a name within its length range, and a button
// ignores the value. False, after the dialogue's one error line, when the value is refused; the
// setting then stays as it was.
bool setOption(OptionDialogue dialogue, const OptionRow& option, const char* value);
// The same for an option named by the interface; an unknown name gets the dialogue's error line.
bool setOptionByName(OptionDialogue dialogue, const char* name, const char* value);

// Books
// Opens name (taken as given, a path or a file of the working directory, not looked up) as the
// book, without the book's lines when quiet, and returns whether it opened. The book brings the
// signature keys it was built with: the position and the game are keyed again with them, and
// both hash tables, which hold signatures of the old keys, are emptied.
bool openBookFile(const char* name, bool quiet);
