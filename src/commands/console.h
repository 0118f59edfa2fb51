// The console commands, the commands both dialogues share, and the flows that play moves: the
// user's move, "go", "cc", "undo", "remove", "new". Each handler takes the line's text after
// its keyword, as the dispatcher's table hands it over.
#pragma once

// Help and settings
void helpCommand(const char* arguments);
void ignoreCommand(const char* arguments);  // "bk" and the ignored xboard words
void analyzeCommand(const char* arguments); // console: ignored; xboard: starts the analysis
void depthCommand(const char* arguments);
void timeCommand(const char* arguments); // both dialogues; xboard: the engine's clock
void resignThresholdCommand(const char* arguments);
void easyCommand(const char* arguments);
void hardCommand(const char* arguments);
void postCommand(const char* arguments);
void noPostCommand(const char* arguments);
void statisticsToggle(const char* arguments); // "dh"
void signaturesToggle(const char* arguments); // "ds"
void rotateCommand(const char* arguments);    // "r"
void exitCommand(const char* arguments);      // console: ends the process; xboard: see there
void quitCommand(const char* arguments);      // ends the process, status 0

// Position and game
void blackCommand(const char* arguments);   // both dialogues
void whiteCommand(const char* arguments);   // both dialogues
void displayCommand(const char* arguments); // "d"
void gameCommand(const char* arguments);
void movesCommand(const char* arguments);
void moveCommand(const char* arguments); // "move" followed by a word
void newCommand(const char* arguments);
void undoCommand(const char* arguments);
void removeCommand(const char* arguments);
void xboardCommand(const char* arguments);
void bookCommand(const char* arguments);
// The catch-all row: the whole line is a move (coordinate, standard or long algebraic
// notation), or an error. Also the xboard "usermove" with the text after the keyword.
void userMoveCommand(const char* line);

// Engine moves
void goCommand(const char* arguments);
void computerGameCommand(const char* arguments); // "cc"
void hintCommand(const char* arguments);
void ponderCommand(const char* arguments);

// Hash table
void hashClearCommand(const char* arguments);
void hashSizeCommand(const char* arguments);

// Shared steps
// Looks word up as a coordinate move, else in standard or long algebraic notation, and plays
// it when it is legal and the game goes on. False when the move was refused: an ambiguous word
// always gets the line naming its candidates; other refusals of a bare line (quiet 0) get the
// unknown-command error, or in the xboard dialogue "Illegal move: WORD" for a word written as
// a move that the position does not allow.
bool playUserMove(const char* word, bool quiet);
// Takes back the last move of gameHistory, if any; false when the history is empty.
bool takeBackMove();
