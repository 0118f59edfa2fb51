// The main transposition table: a direct-mapped array of 16-byte entries keyed by signature.
#pragma once

#include <cstdint>

#include "board/moveList.h"

constexpr int HASH_ENTRY_SIZE = 16;
constexpr int EXACT = 1;
constexpr int ALPHA = 2;
constexpr int BETA = 3;

// One slot per position (no buckets, no aging). The move and the bound type share the word at
// offset 12: the move is its low 24 bits, the flag its top byte. A zero signature marks an
// empty slot. Replacement (storeHash): another position is always overwritten; the same
// position only by a deeper result, or at equal depth by another bound type, or by a better
// score for the side to move with the same bound type.
struct HashEntry {
    uint64_t signature;
    int16_t score;
    int16_t depth;
    uint32_t moveAndFlag;

    constexpr uint32_t move() const { return moveAndFlag & 0xFFFFFF; }
    constexpr int flag() const { return static_cast<int>(moveAndFlag >> 24); }
};
static_assert(sizeof(HashEntry) == HASH_ENTRY_SIZE, "a table entry is 16 bytes");

// Allocates hashEntries cleared entries (releasing any old table); false when it cannot.
// The statistics counters are set to 0.
bool allocateHashTable();
// Empties every entry and sets the four counters to 0.
void clearHash();
// The slot of the board's signature. A node computes it once and hands it to the probe and
// to every store it makes while the board shows its position.
HashEntry& currentHashSlot();
// Stores for the board's signature and side to move by the replacement rule.
void storeHash(int score, Move move, int depth, int flag);
// storeHash into slot, which must be currentHashSlot() of the board as it is now.
void storeHashAt(HashEntry& slot, int score, Move move, int depth, int flag);
// Copies the current position's entry into entry; false when its slot holds another position.
bool probeHash(HashEntry& entry);
// probeHash of slot, which must be currentHashSlot() of the board as it is now.
bool probeHashAt(const HashEntry& slot, HashEntry& entry);
// Starts loading the current position's slot into the cache (a store will follow).
void prefetchHash();
// Overwrites the current position's slot without the replacement rule (the root's line).
void writeHashEntry(int score, Move move, int depth, int flag);
// Empties list and fills it with the stored line of the current position; writes its score.
// The line holds at most 64 moves, each legal in its position and stored as EXACT; it stops
// after a move that returns to a position of the line.
void lineFromTable(MoveList& list, int& score);
// Cuts line after the longest run of its moves that are legal in turn from the current
// position. A table answer inside the search hands up the stored move unchecked, and the
// position it was stored for may have allowed a castling or an en-passant capture that this
// one, with the same signature, does not.
void keepLegalPrefix(MoveList& line);
void printHashStatistics();
