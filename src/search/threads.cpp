// The helper search threads: their pool, the copy of the main thread's position each one
// searches, and the start and stop of a search's helpers.
#include "search/threads.h"

#include <cstdlib>
#include <system_error>

#include "board/state.h"
#include "eval/network.h"
#include "eval/pawnHash.h"
#include "eval/state.h"
#include "search/clock.h"
#include "search/state.h"

namespace {

// Odd helpers start one iteration deeper than the even ones, so that the threads spread over
// two depths instead of all searching the same tree in step.
constexpr int HELPER_DEPTH_OFFSETS = 2;

// The helper's own copies of what the main thread's search starts from.
void copyMainThreadState() {
    const SearchThreadSource& source = poolSource;
    board = *source.board;
    gameHistory = *source.gameHistory;
    signatureHistory = *source.signatureHistory;
    undoHistory = *source.undoHistory;
    reversibleHistory = *source.reversibleHistory;
    plyCount = source.plyCount;
    castlingDenied = source.castlingDenied;
    setupEnPassantSquare = source.setupEnPassantSquare;
    for (int from = 0; from < 64; ++from)
        for (int to = 0; to < 64; ++to)
            historyTable[from][to] = source.historyTable[from][to];
    for (int ply = 0; ply < KILLER_PLIES; ++ply) {
        killer1[ply] = source.killer1[ply];
        killer2[ply] = source.killer2[ply];
    }
    // The larger tables only where the search reads them.
    if (pawnEntries != source.pawnEntries)
        allocatePawnTable(source.pawnEntries);
    // The accumulators a helper kept from its last search may belong to another network.
    resetAccumulators();
}

// The storage a helper's thread-local lists hold is handed back before the thread ends.
void releaseThreadStorage() {
    allocatePawnTable(0);
    for (int ply = 0; ply < MAX_PLY; ++ply) {
        plyMoves[ply] = MoveList();
        plyLines[ply] = MoveList();
    }
    rootMoves = MoveList();
    gameHistory = MoveList();
    std::vector<uint64_t>().swap(signatureHistory);
    std::vector<UndoRecord>().swap(undoHistory);
    std::vector<int>().swap(reversibleHistory);
    std::vector<Move>().swap(orderingMoves);
    std::vector<int>().swap(orderingScores);
}

void runHelper(int index) {
    mainSearchThread = 0;
    helperDepthOffset = (index + 1) % HELPER_DEPTH_OFFSETS;
    int roundSeen = 0;
    std::unique_lock<std::mutex> lock(poolMutex);
    for (;;) {
        poolSignal.wait(lock, [&] { return poolQuit || poolRound != roundSeen; });
        if (poolQuit)
            break;
        roundSeen = poolRound;
        if (index >= poolActive)
            continue;
        copyMainThreadState();
        void (*work)() = poolWork;
        ++poolCopied;
        poolSignal.notify_all();
        lock.unlock();
        publishedNodes = 0;
        work();
        publishNodeCount();
        lock.lock();
        ++poolStopped;
        poolSignal.notify_all();
    }
    lock.unlock();
    releaseThreadStorage();
}

} // namespace

int hardwareThreads() {
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

void startHelperThreads(int count, void (*work)()) {
    helperNodes = 0;
    {
        std::lock_guard<std::mutex> lock(helperResultMutex);
        helperResult.depth = 0;
    }
    mainIterationDepth = 0;
    int helpers = count - 1;
    if (helpers <= 0)
        return;
    if (helperThreads.empty())
        std::atexit(endHelperThreads);
    std::unique_lock<std::mutex> lock(poolMutex);
    // A system that refuses another thread leaves the search with the helpers it has.
    try {
        while (static_cast<int>(helperThreads.size()) < helpers)
            helperThreads.emplace_back(runHelper, static_cast<int>(helperThreads.size()));
    } catch (const std::system_error&) {
        helpers = static_cast<int>(helperThreads.size());
    }
    if (helpers == 0)
        return;
    poolWork = work;
    poolSource = {&board,   &gameHistory,   &signatureHistory,    &undoHistory, &reversibleHistory,
                  plyCount, castlingDenied, setupEnPassantSquare, pawnEntries,  historyTable,
                  killer1,  killer2};
    poolActive = helpers;
    poolCopied = 0;
    poolStopped = 0;
    ++poolRound;
    poolSignal.notify_all();
    poolSignal.wait(lock, [] { return poolCopied == poolActive; });
}

void stopHelperThreads() {
    std::unique_lock<std::mutex> lock(poolMutex);
    if (poolActive == 0)
        return;
    int stopped = searchLimits.moveNow;
    searchLimits.moveNow = 1;
    poolSignal.wait(lock, [] { return poolStopped == poolActive; });
    poolActive = 0;
    searchLimits.moveNow = stopped;
}

bool hasHelperThreads() {
    return poolActive > 0;
}

void endHelperThreads() {
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        poolQuit = true;
        // A search still running (the program ends in the middle of one) lets its helpers go.
        if (poolActive > 0)
            searchLimits.moveNow = 1;
    }
    poolSignal.notify_all();
    for (std::thread& thread : helperThreads)
        thread.join();
    helperThreads.clear();
    std::lock_guard<std::mutex> lock(poolMutex);
    poolQuit = false;
    poolActive = 0;
}
