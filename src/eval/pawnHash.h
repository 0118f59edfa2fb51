// The pawn structure hash table that caches the pawn-and-king terms per pawn signature
// (the table and its counters live in eval/state.h).
#pragma once

#include <cstdint>

#include "eval/state.h"

// Entries at start-up, and the limits of a size in kilobytes.
constexpr int PAWN_TABLE_START_ENTRIES = 100000;
constexpr int PAWN_TABLE_MIN_KILOBYTES = 1;
constexpr int PAWN_TABLE_MAX_KILOBYTES = 16384;

// Sizing
// Allocates an empty table of the given entry count (start-up: PAWN_TABLE_START_ENTRIES) and
// clears the counters; false, leaving no table, when the memory is not available.
bool allocatePawnTable(int entries);
// Resizes to kilobytes limited to PAWN_TABLE_MIN_KILOBYTES..PAWN_TABLE_MAX_KILOBYTES and
// clears the counters; the table is empty. When
// the new size cannot be had the old table stays, emptied.
void resizePawnTable(int kilobytes);
// Empties every entry and clears the counters; the size stays.
void clearPawnTable();
// Current size in kilobytes, as the book operations give it back.
int pawnTableKilobytes();

// Look-up
// The slot of a pawn signature (signature modulo the entry count); nullptr without a table.
PawnEntry* pawnSlot(uint64_t signature);

// Display
// Prints the size, fill and counter figures, then clears the counters.
void printPawnStatistics();
