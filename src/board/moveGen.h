// Pseudo-legal move generation in the engine's fixed order.
#pragma once

#include "board/state.h"

// Empties list, then appends every pseudo-legal move of side whose destination is in targets
// (which must exclude the side's own men). Reads board, gameHistory and the FEN rights.
void MoveGenerator(int side, BitBoard targets, MoveList& list);

// Legal moves of the side to move (each generated move made and tested on the king).
void generateLegalMoves(MoveList& list);
