// Playing strength below the full search: the level's node budget per move, its share of the
// time and the random margins of the root moves, drawn from a random stream of its own.
#pragma once

#include <cstdint>

#include "board/moveList.h"

// The rating-like scale: MIN_STRENGTH is the weakest level; FULL_STRENGTH and above is the
// full search, i.e. the setting off.
constexpr int MIN_STRENGTH = 800;
constexpr int FULL_STRENGTH = 1800;

// Setting
// Sets the level from a rating: limited below by MIN_STRENGTH; FULL_STRENGTH or more (and 0)
// switches the limit off. Writes strengthLevel and the values derived from it.
void setStrength(int rating);
// Restarts the level's random stream from seed (start-up seeds it from the clock).
void seedStrengthRandom(uint64_t seed);

// Search
// The next value of the level's random stream; no other random stream is touched.
uint64_t nextStrengthRandom();
// Draws a margin in 0..strengthMargin for each of the moves (the root moves of a search).
void drawRootMargins(const MoveList& moves);
// The margin drawn for a root move; 0 when no level is set.
int rootMargin(Move move);
