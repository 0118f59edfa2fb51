// The main transposition table: a direct-mapped array of 16-byte entries keyed by signature.
#pragma once

#include <cstdint>

#include "board/moveList.h"

constexpr int HASH_ENTRY_SIZE = 16;
constexpr int EXACT = 1;
constexpr int ALPHA = 2;
constexpr int BETA = 3;

// Allocates hashEntries cleared entries (releasing any old table); false when it cannot.
bool allocateHashTable();
void clearHash();
void storeHash(int score, Move move, int depth, int flag);
// Copies the current position's entry into entry; false when its slot holds another position.
struct HashEntry;
bool probeHash(HashEntry& entry);
// Empties list and fills it with the stored line of the current position; writes its score.
void lineFromTable(MoveList& list, int& score);
void printHashStatistics();
