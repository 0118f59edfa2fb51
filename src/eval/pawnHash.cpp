// Allocation, resizing and statistics of the pawn hash table.
#include "eval/pawnHash.h"

#include <cstdio>
#include <new>

namespace {

// Manages the calling thread's pawn table: the pointer, the count and the counters are
// thread-local, so sizing or clearing here leaves other threads' tables alone. Pointer and count
// must change together, since the slot look-up and the loops trust the count alone. The look-up
// only picks a slot; comparing signatures, storing and counting are left to its caller.
void clearPawnCounters() {
    pawnHits = 0;
    pawnMisses = 0;
    pawnCollisions = 0;
}

void emptyPawnTable() {
    for (int i = 0; i < pawnEntries; i++)
        pawnTable[i] = PawnEntry{};
}

} // namespace

bool allocatePawnTable(int entries) {
    // The old block goes first; with pointer and count zeroed, an early return leaves pawnSlot
    // answering nullptr.
    delete[] pawnTable;
    pawnTable = nullptr;
    pawnEntries = 0;
    clearPawnCounters();
    if (entries <= 0)
        return false;
    pawnTable = new (std::nothrow) PawnEntry[entries]();
    if (pawnTable == nullptr)
        return false;
    pawnEntries = entries;
    return true;
}

void resizePawnTable(int kilobytes) {
    if (kilobytes < PAWN_TABLE_MIN_KILOBYTES)
        kilobytes = PAWN_TABLE_MIN_KILOBYTES;
    if (kilobytes > PAWN_TABLE_MAX_KILOBYTES)
        kilobytes = PAWN_TABLE_MAX_KILOBYTES;
    // The limits above keep the product within int: 16384 KB gives 524288 entries, 1 KB gives 32.
    const int entries = kilobytes * 1024 / PAWN_ENTRY_BYTES;
    // Take the new block before giving up the old, so a failed request leaves a usable table.
    PawnEntry* fresh = new (std::nothrow) PawnEntry[entries]();
    clearPawnCounters();
    if (fresh == nullptr) {
        emptyPawnTable();
        return;
    }
    delete[] pawnTable;
    pawnTable = fresh;
    pawnEntries = entries;
}

void clearPawnTable() {
    emptyPawnTable();
    clearPawnCounters();
}

int pawnTableKilobytes() {
    return static_cast<int>(static_cast<long long>(pawnEntries) * PAWN_ENTRY_BYTES / 1024);
}

PawnEntry* pawnSlot(uint64_t signature) {
    if (pawnEntries <= 0)
        return nullptr;
    // Signatures that differ by a multiple of the count share a slot: with 32 entries, 5 and 37
    // both land in slot 5, so the entry's signature must be compared before its scores are used.
    return &pawnTable[signature % static_cast<uint64_t>(pawnEntries)];
}

void printPawnStatistics() {
    int used = 0;
    for (int i = 0; i < pawnEntries; i++)
        if (pawnTable[i].signature != 0)
            used++;
    const double full = pawnEntries > 0 ? 100.0 * used / pawnEntries : 0.0;
    std::printf("\npawn transposition table = %4dKB,\n (%d records, %d bytes/record)\n",
                pawnTableKilobytes(), pawnEntries, PAWN_ENTRY_BYTES);
    std::printf("pawn table full:       %5.1f%%, %d records\n", full, used);
    // Added as doubles, so large counters cannot overflow int.
    const double lookups = static_cast<double>(pawnHits) + pawnMisses;
    if (lookups > 0) {
        std::printf("pawn table hits:       %5.1f%%\n", 100.0 * pawnHits / lookups);
        std::printf("pawn table misses:     %5.1f%%\n", 100.0 * pawnMisses / lookups);
    } else {
        std::printf("pawn table hits:        -----\n");
        std::printf("pawn table misses:      -----\n");
    }
    const double missesAndCollisions = static_cast<double>(pawnMisses) + pawnCollisions;
    if (missesAndCollisions > 0)
        std::printf("pawn table collisions: %5.1f%%\n\n",
                    100.0 * pawnCollisions / missesAndCollisions);
    else
        std::printf("pawn table collisions:  -----\n");
    clearPawnCounters();
}
