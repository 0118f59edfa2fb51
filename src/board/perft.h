// Leaf counts of the move tree, the check of the generator and make/unmake against known
// counts. Legality is tested as the search tests it: make, look at the mover's king, unmake.
#pragma once

#include <cstdint>
#include <vector>

#include "board/moveList.h"

constexpr int MAX_PERFT_DEPTH = 32;

// Number of legal move sequences of `depth` plies from the current position (1 at depth 0).
// Leaves board and the history as it found them.
uint64_t perft(int depth);
// Legal moves of the side to move in generation order, each with its perft of depth - 1.
// Fills moves and counts (same length); depth below 1 counts as 1.
void perftDivide(int depth, MoveList& moves, std::vector<uint64_t>& counts);
