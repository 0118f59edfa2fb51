// The xboard-only commands, the xboard side of the shared ones, and the engine's reply to a
// move in the xboard dialogue. Each handler takes the line's text after its keyword (empty for
// exact keywords); the dispatcher calls it in its place in the order of tests.
#pragma once

// Longest texts kept from "level" and shown of a refused "setboard"; longer words are cut.
constexpr int LEVEL_BASE_SIZE = 32;     // base time text of "level": 31 characters and the NUL
constexpr int FEN_PLACEMENT_SIZE = 112; // placement shown: 111 characters and the NUL

void xboardMoveNow(const char* arguments);   // "?"
void xboardCores(const char* arguments);     // "cores"
void xboardDraw(const char* arguments);      // "draw"
void xboardForce(const char* arguments);     // "force"
void xboardIcs(const char* arguments);       // "ics"
void xboardLevel(const char* arguments);     // "level"
void xboardMemory(const char* arguments);    // "memory"
void xboardName(const char* arguments);      // "name"
void xboardOtim(const char* arguments);      // "otim"
void xboardPing(const char* arguments);      // "ping"
void xboardPlayother(const char* arguments); // "playother"
void xboardProtover(const char* arguments);  // "protover"
void xboardRating(const char* arguments);    // "rating"
void xboardResult(const char* arguments);    // "result"
void xboardSd(const char* arguments);        // "sd"
void xboardSt(const char* arguments);        // "st"
void xboardTime(const char* arguments);      // "time" in the xboard dialogue
void xboardOption(const char* arguments);    // "option NAME=VALUE"
void xboardAnalyze(const char* arguments);   // "analyze" in the xboard dialogue
void xboardExit(const char* arguments);      // "exit" in the xboard dialogue: leaves analysis
void xboardStatus(const char* arguments);    // "." during analysis
void xboardBlack(const char* arguments);     // "black" in the xboard dialogue
void xboardWhite(const char* arguments);     // "white" in the xboard dialogue
// "setboard" in both dialogues: a fresh game from the FEN (empty history, castling and
// en-passant fields honoured), then the board. A record findFenFault refuses changes nothing
// and is answered "tellusererror Illegal position" (xboard) or an error line (console).
void setboardCommand(const char* arguments);

// The threads of a search from "cores N" or the ini key threads (keyword names it in the
// lines): no number, a number below 1 or more after it is refused with an error line; a count
// above the hardware threads is cut to them with a warning line.
void setSearchThreadsFromText(const char* keyword, const char* text);

// After every line of the xboard dialogue while analysing: searches the position unless its
// analysis has already ended by itself; returns when input arrives.
void continueAnalysis();

// After a search for the engine's move in the xboard dialogue: true when the line waiting on
// standard input (taken and held for the input loop) is one that ends the game or the
// engine's part in it ("new", "force", "setboard", "undo", "remove", "result"), so that the
// move found is not played. False in the console dialogue.
bool isSearchAbandoned();

// After a user's move in the xboard dialogue, whose game-end check has already announced any
// result: the engine's reply when the game goes on and it is its turn (search, "move" line,
// game-end check, statistics, pondering). The game end is tested again silently.
void replyToMove();
// The same for a caller that hands over the answer of its game-end check.
void replyToMove(bool gameOver);
