// Playing and taking back moves on the global board, with the game history.
#pragma once

#include "board/state.h"

void makeMove(const MoveList& list, int index);
// list[index] must be the move made last.
void unmakeMove(const MoveList& list, int index);

// Debug check: every derived field of board equals a recount from squares.
bool boardIsConsistent();
