// The main transposition table: a direct-mapped array of 16-byte entries keyed by signature,
// and the sizing of both hash tables (the pawn table's own steps live in eval/pawnHash).
#pragma once

#include <atomic>
#include <cstdint>

#include "board/moveList.h"

constexpr int HASH_ENTRY_SIZE = 16;
constexpr int BYTES_PER_MB = 1048576;
constexpr int HASH_ENTRIES_PER_MB = BYTES_PER_MB / HASH_ENTRY_SIZE;
// Sizes in MB that "hashsize" and the tool's search accept.
constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = 512;
// A memory size ("memory", "m=") keeps this many MB for the pawn table and the other tables.
constexpr int MEMORY_RESERVE = 5;
// Memory sizes beyond this many MB are limited to it, so that the entry count stays a
// 32-bit value ((MAX_MEMORY_MB - MEMORY_RESERVE) * HASH_ENTRIES_PER_MB entries).
constexpr int MAX_MEMORY_MB = 32772;

// Bound types of an entry.
constexpr int EXACT = 1;
constexpr int ALPHA = 2;
constexpr int BETA = 3;

// One slot per position (no buckets, no aging). The move and the bound type share one word:
// the move is its low 24 bits, the flag its top byte. A zero signature marks an empty slot.
// Replacement (storeHash): another position is always overwritten; the same position only by
// a deeper result, or at equal depth by another bound type, or by a better score for the side
// to move with the same bound type.
struct HashEntry {
    uint64_t signature;
    int16_t score;
    int16_t depth;
    uint32_t moveAndFlag;

    constexpr uint32_t move() const { return moveAndFlag & 0xFFFFFF; }
    constexpr int flag() const { return static_cast<int>(moveAndFlag >> 24 & 3); }
};

// A slot of the table, shared by every search thread and written without locks: the data word
// packs score (bits 0-15), depth (16-31) and move with flag (32-63), and the check word holds
// the signature XOR the data. Two threads writing the same slot at once can leave the words of
// different entries side by side; such a slot decodes to a signature no position has, so it
// reads as another position's. Both words are relaxed atomics, plain moves on x86-64.
struct HashSlot {
    std::atomic<uint64_t> check;
    std::atomic<uint64_t> data;
};
static_assert(sizeof(HashSlot) == HASH_ENTRY_SIZE, "a table slot is 16 bytes");
static_assert(std::atomic<uint64_t>::is_always_lock_free, "table words need lock-free atomics");

// Sizing
// Entry count of a table of megabytes MB, limited to MIN_HASH_MB..MAX_HASH_MB.
int hashEntriesForMegabytes(long long megabytes);
// Size of the current table in whole MB (rounded down).
int hashTableMegabytes();
// hashEntries from a memory size in MB: (megabytes - MEMORY_RESERVE) * HASH_ENTRIES_PER_MB,
// at least 1; sizes beyond MAX_MEMORY_MB count as MAX_MEMORY_MB. Allocates nothing.
void setHashEntriesFromMegabytes(int megabytes);
// Bytes that the transposition table and the pawn table may take together: half of the
// machine's physical memory. A table takes all its pages as it is sized; one beyond this would
// push the machine into swapping or the out-of-memory killer.
long long tableMemoryLimit();
// The largest table in whole MB that an interface may ask for: the memory limit, and no more
// entries than hashEntries can count.
int largestHashMegabytes();
// Cuts hashEntries so that the table and the pawn table in place fit in tableMemoryLimit,
// with one warning line when it cuts. Every way of sizing the table passes through here.
void limitHashEntries();
// Allocates hashEntries cleared entries (releasing any old table), every page of them written
// once so that no search pays for its first touch; false when it cannot. The statistics
// counters are set to 0.
bool allocateHashTable();
// Allocates hashEntries entries, first cut to the memory limit (limitHashEntries); when that
// fails, halves the count until an allocation succeeds and says so in one line. Ends the
// process when not even one entry can be had.
void allocateHashTableOrSmaller();
// Around book creation and pruning: shrinks both tables to their smallest sizes, remembering
// the sizes in savedHashEntries and savedPawnKilobytes; the restore gives the main table the
// remembered number of entries (through allocateHashTableOrSmaller) and the pawn table its
// kilobytes within the pawn limits. Both print their progress line and leave empty tables.
void releaseHashTables();
void restoreHashTables();

// Entries
// Empties every entry in place (the pages stay with the table) and sets the four counters to 0.
void clearHash();
// The entry a slot holds now (a zero signature when it is empty).
HashEntry readHashSlot(const HashSlot& slot);
// The slot of the board's signature. A node computes
// it once and hands it to the probe and to every store it makes while the board shows its
// position.
HashSlot& currentHashSlot();
// Copies the current position's entry into entry without counting a probe (the diagnostics
// and the lines read from the table); false when the table does not hold the position.
bool peekHash(HashEntry& entry);
// Stores for the board's signature and side to move by the replacement rule.
void storeHash(int score, Move move, int depth, int flag);
// storeHash into slot, which must be currentHashSlot() of the board as it is now.
void storeHashAt(HashSlot& slot, int score, Move move, int depth, int flag);
// Copies the current position's entry into entry; false when its slot holds another position.
bool probeHash(HashEntry& entry);
// probeHash of slot, which must be currentHashSlot() of the board as it is now.
bool probeHashAt(const HashSlot& slot, HashEntry& entry);
// Starts loading the current position's slot into the cache (a store will follow).
void prefetchHash();
// Overwrites the current position's slot without the replacement rule (the root's line).
void writeHashEntry(int score, Move move, int depth, int flag);
// Empties list and fills it with the stored line of the current position; writes its score.
// The line holds at most 64 moves, each legal in its position and stored as EXACT; it stops
// after a move that returns to a position of the line.
void lineFromTable(MoveList& list, int& score);
// Lengthens line, whose moves are legal in turn from the current position, to at most length
// moves with the moves stored for the positions after it (the best move of an exact score or
// the move that cut), each legal there; stops before a move that returns to a position of the
// game or of the line. The board is left as it was and the table untouched.
void extendLineFromTable(MoveList& line, int length);
// Cuts line after the longest run of its moves that are legal in turn from the current
// position. A table answer inside the search hands up the stored move unchecked, and the
// position it was stored for may have allowed a castling or an en-passant capture that this
// one, with the same signature, does not.
void keepLegalPrefix(MoveList& line);
void printHashStatistics();
