// Probing the open book for a position and choosing among its moves.
#pragma once

#include <cstdint>

#include "board/moveList.h"

// The chosen book move as a one-element list, or an empty list.
MoveList probeBook(uint64_t signature, int verbose);
