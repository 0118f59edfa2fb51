// Keeping the game: "save FILE" appends the game so far to a file as a standard PGN game.
#pragma once

#include <string>

// A file name for "save": 255 characters and the NUL; a longer name is refused.
constexpr int SAVE_NAME_SIZE = 256;
// Room for a FEN record of any position.
constexpr int FEN_TEXT_SIZE = 96;

// "save FILE": appends the game and says so; a missing or overlong name, a game that is no
// PGN game (a side passed its move) and an unwritable file give one error line each.
void saveCommand(const char* arguments);

// The game of board and gameHistory as one PGN game: the seven tags (with SetUp and FEN when
// the game did not begin from the initial position), the moves in standard notation with move
// numbers, and the result, ending with an empty line. The board is taken back to the first
// position and replayed, and is left exactly as it was. False when a move of the history is
// no legal move of its position.
bool formatPgnGame(std::string& text);

// The FEN record (FEN_TEXT_SIZE characters, counters "0 1") of the current position, meant for
// one whose history is empty: castling names the rights of kings and rooks on their home
// squares that the set-up left; en passant names enPassantTarget when a legal capture lands
// there, else the target of the first legal en-passant capture, else "-".
void writeStartFen(char* text, int enPassantTarget);
