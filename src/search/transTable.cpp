// The transposition table: sizing and allocation of both hash tables, the replacement rule,
// the line read back from the table and the statistics.
#include "search/transTable.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/mman.h>
#include <unistd.h>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "eval/pawnHash.h"
#include "notation/textInput.h"
#include "search/state.h"

namespace {

// Counters are halved in pairs before they could overflow, so the ratios shown stay right.
constexpr int COUNTER_LIMIT = 1 << 30;
constexpr int MAX_TABLE_LINE = 64;

// Large pages of the processor: a table aligned to them and advised to the kernel lives in a
// few hundred TLB entries instead of tens of thousands. Their first touch is slow (the kernel
// finds and zeroes 2 MB at a time, compacting memory for it), so the table touches them all
// when it is sized and when it is cleared, before the dialogue answers, and never leaves that
// cost to the clock of a search.
constexpr size_t LARGE_PAGE_BYTES = size_t{2} << 20;

HashSlot& slotOfCurrentPosition() {
    return hashTable[board.signature % static_cast<uint64_t>(hashEntries)];
}

// Zeroed memory of at least bytes for the table, on large pages where the system allows
// (an aligned anonymous mapping with the kernel's huge-page advice), else from calloc. Every
// page is written once here, so that the memory is in place before any search runs. Sets
// hashTableBytes and hashTableMapped; nullptr when neither way has the memory.
void* obtainTableMemory(size_t bytes) {
    size_t rounded = (bytes + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
    size_t reserved = rounded + LARGE_PAGE_BYTES;
    void* mapping =
        mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED) {
        // Keep the aligned stretch and hand back the slack on either side of it.
        auto start = reinterpret_cast<uintptr_t>(mapping);
        uintptr_t aligned = (start + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
        size_t head = aligned - start;
        if (head > 0)
            munmap(mapping, head);
        size_t tail = reserved - head - rounded;
        if (tail > 0)
            munmap(reinterpret_cast<void*>(aligned + rounded), tail);
        void* table = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
        madvise(table, rounded, MADV_HUGEPAGE);
#endif
        std::memset(table, 0, rounded);
        hashTableBytes = rounded;
        hashTableMapped = true;
        return table;
    }
    void* table = std::calloc(bytes, 1);
    if (table != nullptr)
        std::memset(table, 0, bytes);
    hashTableBytes = table != nullptr ? bytes : 0;
    hashTableMapped = false;
    return table;
}

void releaseTableMemory(void* table) {
    if (table == nullptr)
        return;
    if (hashTableMapped)
        munmap(table, hashTableBytes);
    else
        std::free(table);
    hashTableBytes = 0;
    hashTableMapped = false;
}

// Sets every byte of the table to 0 in place: the pages stay with the table (dropping them
// would make the next search pay for faulting them in again).
void zeroTableMemory(void* table) {
    if (table != nullptr)
        std::memset(table, 0, hashTableBytes);
}

void countProbe(int& counter) {
    if (++counter >= COUNTER_LIMIT) {
        hashHits /= 2;
        hashMisses /= 2;
    }
}

void countStore(int& counter) {
    if (++counter >= COUNTER_LIMIT) {
        hashCollisions /= 2;
        hashOtherStores /= 2;
    }
}

void fillEntry(HashSlot& slot, int score, Move move, int depth, int flag) {
    uint32_t moveAndFlag = (move.uInt & 0xFFFFFF) | (static_cast<uint32_t>(flag) << 24);
    uint64_t data = static_cast<uint16_t>(score) |
                    static_cast<uint64_t>(static_cast<uint16_t>(depth)) << 16 |
                    static_cast<uint64_t>(moveAndFlag) << 32;
    slot.check.store(board.signature ^ data, std::memory_order_relaxed);
    slot.data.store(data, std::memory_order_relaxed);
}

// Whether the same position's entry stays against a store of score, depth and flag.
bool keepsEntry(const HashEntry& entry, int score, int depth, int flag) {
    if (depth < entry.depth)
        return true;
    if (depth == entry.depth && flag == entry.flag()) {
        bool better = board.sideToMove == WHITE_SIDE ? score > entry.score : score < entry.score;
        return !better;
    }
    return false;
}

// Index in list of the legal move of the side to move whose low 24 bits are move, or -1.
int findLegalMove(MoveList& list, uint32_t move) {
    int side = board.sideToMove;
    BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveGenerator(side, ~own, list);
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].low24() != move)
            continue;
        makeMove(list, i);
        const BitBoard& king = side == WHITE_SIDE ? board.whiteKing : board.blackKing;
        int illegal = isAttacked(side ^ 1, king);
        unmakeMove(list, i);
        return illegal ? -1 : i;
    }
    return -1;
}

void printPercentLine(const char* label, double percent) {
    std::cout << label << std::fixed << percent << "%%" << '\n';
}

} // namespace

int hashEntriesForMegabytes(long long megabytes) {
    megabytes = std::clamp<long long>(megabytes, MIN_HASH_MB, MAX_HASH_MB);
    return static_cast<int>(megabytes * HASH_ENTRIES_PER_MB);
}

int hashTableMegabytes() {
    return static_cast<int>(static_cast<long long>(hashEntries) * HASH_ENTRY_SIZE / BYTES_PER_MB);
}

void setHashEntriesFromMegabytes(int megabytes) {
    if (megabytes > MAX_MEMORY_MB)
        megabytes = MAX_MEMORY_MB;
    // Compared before subtracting: the reserve taken from the most negative size would overflow.
    hashEntries =
        megabytes > MEMORY_RESERVE ? (megabytes - MEMORY_RESERVE) * HASH_ENTRIES_PER_MB : 1;
}

long long tableMemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // A machine that does not tell leaves the limit to a failing allocation.
    if (pages <= 0 || pageSize <= 0)
        return LLONG_MAX;
    return static_cast<long long>(pages) * pageSize / 2;
}

int largestHashMegabytes() {
    const long long countable = static_cast<long long>(INT_MAX) * HASH_ENTRY_SIZE;
    return static_cast<int>(std::min(tableMemoryLimit(), countable) / BYTES_PER_MB);
}

void limitHashEntries() {
    const long long limit = tableMemoryLimit();
    const long long room = limit - static_cast<long long>(pawnEntries) * PAWN_ENTRY_BYTES;
    const long long fitting = std::clamp<long long>(room / HASH_ENTRY_SIZE, 1, INT_MAX);
    if (hashEntries <= fitting)
        return;
    hashEntries = static_cast<int>(fitting);
    char text[160];
    std::snprintf(text, sizeof text,
                  "Warning: the hash tables may use at most %lld MB, half of the physical memory: "
                  "the transposition table gets %d MB",
                  limit / BYTES_PER_MB, hashTableMegabytes());
    printErrorLine(text);
}

bool allocateHashTable() {
    releaseTableMemory(hashTable);
    // Zeroed memory holds valid empty slots: a lock-free atomic word is its plain value.
    hashTable = static_cast<HashSlot*>(
        obtainTableMemory(static_cast<size_t>(hashEntries) * sizeof(HashSlot)));
    hashHits = hashMisses = hashCollisions = hashOtherStores = 0;
    return hashTable != nullptr;
}

void allocateHashTableOrSmaller() {
    limitHashEntries();
    int wanted = hashEntries;
    while (!allocateHashTable()) {
        if (hashEntries <= 1) {
            printErrorLine("Error: not enough memory for the transposition table");
            std::exit(1);
        }
        hashEntries /= 2;
    }
    if (hashEntries != wanted) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Warning: not enough memory for the transposition table, using %d MB",
                      hashTableMegabytes());
        printErrorLine(text);
    }
}

void releaseHashTables() {
    std::printf("temporary deleting hash tables ... ");
    std::fflush(stdout);
    savedHashEntries = hashEntries;
    savedPawnKilobytes = pawnTableKilobytes();
    hashEntries = hashEntriesForMegabytes(0);
    allocateHashTableOrSmaller();
    clearHash();
    resizePawnTable(0);
    std::printf("done\n");
}

void restoreHashTables() {
    std::printf("restoring hash tables ... ");
    std::fflush(stdout);
    // The size the table had, whatever set it: the "hashsize" range is no bound here.
    hashEntries = savedHashEntries;
    allocateHashTableOrSmaller();
    clearHash();
    // resizePawnTable keeps the size within the pawn table's limits.
    resizePawnTable(savedPawnKilobytes);
    std::printf("done\n");
}

void clearHash() {
    zeroTableMemory(hashTable);
    hashHits = hashMisses = hashCollisions = hashOtherStores = 0;
}

HashEntry readHashSlot(const HashSlot& slot) {
    uint64_t data = slot.data.load(std::memory_order_relaxed);
    uint64_t check = slot.check.load(std::memory_order_relaxed);
    HashEntry entry;
    entry.signature = check ^ data;
    entry.score = static_cast<int16_t>(data & 0xFFFF);
    entry.depth = static_cast<int16_t>((data >> 16) & 0xFFFF);
    entry.moveAndFlag = static_cast<uint32_t>(data >> 32);
    return entry;
}

HashSlot& currentHashSlot() {
    return slotOfCurrentPosition();
}

void storeHash(int score, Move move, int depth, int flag) {
    storeHashAt(slotOfCurrentPosition(), score, move, depth, flag);
}

void storeHashAt(HashSlot& slot, int score, Move move, int depth, int flag) {
    HashEntry entry = readHashSlot(slot);
    if (entry.signature != board.signature) {
        countStore(entry.signature != 0 ? hashCollisions : hashOtherStores);
        fillEntry(slot, score, move, depth, flag);
        return;
    }
    if (keepsEntry(entry, score, depth, flag))
        return;
    countStore(hashOtherStores);
    fillEntry(slot, score, move, depth, flag);
}

bool probeHash(HashEntry& entry) {
    return probeHashAt(slotOfCurrentPosition(), entry);
}

bool probeHashAt(const HashSlot& slot, HashEntry& entry) {
    HashEntry found = readHashSlot(slot);
    if (found.signature != board.signature) {
        countProbe(hashMisses);
        return false;
    }
    countProbe(hashHits);
    entry = found;
    return true;
}

void prefetchHash() {
    __builtin_prefetch(&slotOfCurrentPosition(), 1);
}

bool peekHash(HashEntry& entry) {
    if (hashTable == nullptr || hashEntries <= 0)
        return false;
    entry = readHashSlot(slotOfCurrentPosition());
    return entry.signature == board.signature;
}

void writeHashEntry(int score, Move move, int depth, int flag) {
    fillEntry(slotOfCurrentPosition(), score, move, depth, flag);
}

void lineFromTable(MoveList& list, int& score) {
    list.clear();
    score = 0;
    uint64_t visited[MAX_TABLE_LINE + 1];
    int visitedCount = 0;
    visited[visitedCount++] = board.signature;
    int depthFloor = 0;
    MoveList candidates;
    for (;;) {
        HashEntry entry;
        if (!peekHash(entry) || entry.move() == 0)
            break;
        score = entry.score;
        if (list.size() > MAX_TABLE_LINE - 1 || entry.flag() != EXACT || entry.depth < depthFloor)
            break;
        // The signature leaves out castling rights and en passant, so the stored move may be
        // one that this position does not allow.
        int index = findLegalMove(candidates, entry.move());
        if (index < 0)
            break;
        int nextFloor = entry.depth - 4;
        list.push(candidates[index]);
        makeMove(list, list.size() - 1);
        bool repeated = false;
        for (int i = 0; i < visitedCount; ++i)
            repeated = repeated || visited[i] == board.signature;
        if (repeated)
            break;
        visited[visitedCount++] = board.signature;
        depthFloor = nextFloor;
    }
    for (int i = list.size() - 1; i >= 0; --i) {
        unmakeMove(list, i);
        score = -score;
    }
    score = -score;
}

void extendLineFromTable(MoveList& line, int length) {
    for (int i = 0; i < line.size(); ++i)
        makeMove(line, i);
    MoveList candidates;
    while (line.size() < length) {
        HashEntry entry;
        if (!peekHash(entry) || entry.move() == 0)
            break;
        int index = findLegalMove(candidates, entry.move());
        if (index < 0)
            break;
        line.push(candidates[index]);
        makeMove(line, line.size() - 1);
        if (repeatsGamePosition()) {
            unmakeMove(line, line.size() - 1);
            line.pop();
            break;
        }
    }
    for (int i = line.size() - 1; i >= 0; --i)
        unmakeMove(line, i);
}

void keepLegalPrefix(MoveList& line) {
    MoveList candidates;
    int played = 0;
    while (played < line.size() && findLegalMove(candidates, line[played].low24()) >= 0) {
        makeMove(line, played);
        ++played;
    }
    for (int i = played - 1; i >= 0; --i)
        unmakeMove(line, i);
    while (line.size() > played)
        line.pop();
}

void printHashStatistics() {
    int used = 0;
    for (int i = 0; i < hashEntries; ++i)
        used += readHashSlot(hashTable[i]).signature != 0;
    std::cout << '\n' << "Hash table statistics:" << '\n' << "=====================" << '\n';
    std::cout << "main transposition table = " << hashTableMegabytes() << "MB," << '\n';
    std::cout << "(" << hashEntries << " records, " << HASH_ENTRY_SIZE << " bytes/record)" << '\n';
    std::cout << "main table full:       " << std::fixed << 100.0 * used / hashEntries << "%, "
              << used << " records" << '\n';
    if (hashHits + hashMisses > 0) {
        double probes = static_cast<double>(hashHits) + hashMisses;
        printPercentLine("main table hits:       ", 100.0 * hashHits / probes);
        printPercentLine("main table misses:     ", 100.0 * hashMisses / probes);
    } else {
        std::cout << "main table hits:        -----" << '\n';
        std::cout << "main table misses:      -----" << '\n';
    }
    if (hashCollisions + hashOtherStores > 0) {
        double stores = static_cast<double>(hashCollisions) + hashOtherStores;
        printPercentLine("main table collisions: ", 100.0 * hashCollisions / stores);
    } else {
        std::cout << "main table collisions:  -----" << '\n';
    }
    std::cout << '\n';
    hashHits = hashMisses = hashCollisions = 0;
}
