// Every position that does not arise by makeMove enters the board here.
#pragma once

// Derives every field of board from 64 piece codes (codes may be board.squares itself).
// Reads sideToMove; leaves the history, sideToMove and boardRotated alone.
void setupFromSquares(const int* codes);
void setInitialPosition();
// Initial position, empty history, cleared FEN rights, lastScore 0, move ordering cleared.
void newGame();

// Sets the board from the first two FEN fields; castling and enPassant are the third and
// fourth fields, or nullptr where the record lacks them. Returns false, changing nothing, for
// a placement outside the FEN alphabet, with a rank of more than 8 squares or fewer than 64
// squares. Leaves gameHistory and plyCount alone.
bool setupFromFen(const char* placement, const char* side, const char* castling = nullptr,
                  const char* enPassant = nullptr);
// A whole FEN record (placement, side, castling, en passant, counters), as the tools take it.
bool setupFromFenRecord(const char* record);
// Empties gameHistory, plyCount and the per-ply history (a set-up that starts a fresh game).
void clearGameHistory();
