// Playing and taking back moves on the global board, with the game history.
#pragma once

#include "board/state.h"

void makeMove(const MoveList& list, int index);
// list[index] must be the move made last.
void unmakeMove(const MoveList& list, int index);

// History
// Whether the position the last move made stood on the board before in this game. A capture or
// pawn move makes every earlier position unreachable, so the scan stops at the last
// irreversible move; a game of reversible moves only goes back to its starting position. At
// least one move must have been made.
bool repeatsGamePosition();

// Debug checks
// Every derived field of board equals a recount from squares (the castled flags aside).
bool boardIsConsistent();
// Field-by-field equality of two records; the evaluation scratch words are never compared,
// the castled flags only when compareCastled is set.
bool sameBoard(const BoardState& a, const BoardState& b, bool compareCastled);
