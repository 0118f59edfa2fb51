// Start-up construction of the board tables and the signature keys, and the one random stream.
#pragma once

#include <cstdint>

// Geometry, square maps, masks, rotated-bit tables, castling moves and distances.
void initGeometryTables();
// The signature keys, drawn from the random stream before anything else draws from it.
void initHashKeys();
// Step tables, PMASK_ masks, lineAttacks and the four sliding attack tables.
void initAttackTables();
// Per-code and per-side attributes.
void initPieceAttributes();
// All of the above in start-up order (tests and tools use this).
void initBoardTables();

// The program's random stream: the additive generator of the GNU C library's rand() from its
// default seed, implemented here so that every platform draws the same numbers.
int randomNext();
// Puts the stream back to its start (tests only).
void randomReset();
// A stream of its own for each caller that seeds one (SplitMix64): advances state and returns
// the next value. One add and a few mixing steps per value, and every seed gives a
// full-period stream, so small seeds typed by hand are as good as clock readings.
uint64_t nextSplitMix(uint64_t& state);
