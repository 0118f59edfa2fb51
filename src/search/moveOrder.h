// Move ordering: capture scores, history and killer moves, the ordering sorts.
#pragma once

#include "board/moveList.h"

// Empties the history table and the two killer rows (a new game).
void clearMoveOrdering();
int captureScore(Move move);
void orderCaptures(MoveList& list);
void orderMoves(int ply, MoveList& list, Move bestMove);
