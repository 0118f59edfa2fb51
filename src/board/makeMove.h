// Playing and taking back moves on the global board, with the game history.
#pragma once

#include "board/state.h"

void makeMove(const MoveList& list, int index);
// list[index] must be the move made last.
void unmakeMove(const MoveList& list, int index);

// Debug checks
// Every derived field of board equals a recount from squares (the castled flags aside).
bool boardIsConsistent();
// Field-by-field equality of two records; the evaluation scratch words are never compared,
// the castled flags only when compareCastled is set.
bool sameBoard(const BoardState& a, const BoardState& b, bool compareCastled);
