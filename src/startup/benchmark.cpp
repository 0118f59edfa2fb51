// The command-line benchmark: the signature positions searched to fixed depths, with the node
// total and the speed as the last line.
#include "startup/benchmark.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/setup.h"
#include "eval/pawnHash.h"
#include "notation/textInput.h"
#include "search/clock.h"
#include "search/iterate.h"
#include "search/moveOrder.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/threads.h"
#include "search/transTable.h"
#include "startup/init.h"

namespace {

// Runs a fixed list of positions through the search and reports the nodes and time each one took.
// Arguments are checked first, then the tables are built and allocated, and then each position is
// set up, searched and timed in turn. The search takes its settings from shared globals such as
// searchLimits and searchThreads, so these are set before the loop, while the tables are emptied
// again inside it. A failure on the way returns 1 without the total line.
struct BenchPosition {
    int depth;
    const char* fen;
};

// The positions and depths of the search signature (tests/search/signaturePositions.txt).
const BenchPosition BENCH_POSITIONS[] = {
    {7, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {7, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
    {5, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {6, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"},
    {9, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {8, "6k1/5ppp/4N3/8/8/8/2Q5/R5K1 w - - 0 1"},
    {10, "8/8/4k3/8/3K4/4P3/8/8 w - - 0 1"},
    {6, "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {7, "3r2k1/pp3ppp/8/8/8/8/PPP2PPP/4R1K1 b - - 0 1"},
    {6, "8/PPP4k/8/8/8/8/4Kppp/8 w - - 0 1"},
};
constexpr int MAX_BENCH_DEPTH = 64;

// Returns the exit status 1, so that a caller can print the usage and leave in one statement.
int printBenchUsage() {
    std::printf("usage: quon bench [depth 1..%d, 0: each position's own] [threads 1..%d] "
                "[Default|Strong]\n",
                MAX_BENCH_DEPTH, hardwareThreads());
    return 1;
}

// A whole argument read as a number within low..high.
bool readBenchNumber(const char* text, int low, int high, int& value) {
    const char* end = nullptr;
    int number = 0;
    // The number must end at the terminating zero, so "7x" is refused. value is written only after
    // every test has passed.
    if (!readInteger(text, number, &end) || *end != 0 || number < low || number > high)
        return false;
    value = number;
    return true;
}

} // namespace

bool isBenchmarkRequest(int argc, const char* const* argv) {
    return argc > 1 && std::strcmp(argv[1], "bench") == 0;
}

int runCommandLineBenchmark(int argc, const char* const* argv) {
    int depth = 0;
    int threads = 1;
    int profile = DEFAULT_PROFILE;
    // The program name, "bench" and three optional arguments make five at most.
    if (argc > 5)
        return printBenchUsage();
    // Arguments count by position: to name threads or a profile, a depth must come first, and 0
    // keeps each position's own.
    if (argc > 2 && !readBenchNumber(argv[2], 0, MAX_BENCH_DEPTH, depth))
        return printBenchUsage();
    if (argc > 3 && !readBenchNumber(argv[3], 1, hardwareThreads(), threads))
        return printBenchUsage();
    if (argc > 4 && (profile = findSearchProfile(argv[4])) < 0)
        return printBenchUsage();

    initialiseTables();
    // A failed allocation ends the run instead of halving the table, since a smaller table could
    // change the node count.
    if (!allocatePawnTable(PAWN_TABLE_START_ENTRIES) || !allocateHashTable()) {
        printErrorLine("Error: not enough memory for the hash tables");
        return 1;
    }
    // Nothing typed may cut a fixed-depth search short: the node count must be reproducible.
    if (std::freopen("/dev/null", "r", stdin) == nullptr)
        return 1;
    setSearchProfile(profile);
    searchThreads = threads;
    // With the time limit out of the way, maxDepth decides where a search ends.
    searchLimits.searchTime = INT_MAX;
    searchLimits.postMode = 0;
    xboardThinking = 1;
    uint64_t nodes = 0;
    long long milliseconds = 0;
    int number = 0;
    for (const BenchPosition& position : BENCH_POSITIONS) {
        // Each search starts as in a fresh engine: empty tables and move-ordering memory.
        newGame();
        clearHash();
        allocatePawnTable(PAWN_TABLE_START_ENTRIES);
        clearGameHistory();
        if (!setupFromFenRecord(position.fen))
            return 1;
        searchLimits.maxDepth = depth > 0 ? depth : position.depth;
        MoveList line;
        long long start = wallClockMilliseconds();
        searchPosition(line, 0);
        // The clock spans the search alone, so clearing and set-up do not lower the speed.
        long long spent = wallClockMilliseconds() - start;
        std::printf("position %d depth %d nodes %llu time %lld ms\n", ++number,
                    searchLimits.maxDepth, static_cast<unsigned long long>(searchedNodes()), spent);
        nodes += searchedNodes();
        milliseconds += spent;
    }
    // Multiplying before dividing keeps the precision: 50000 nodes in 40 ms give 1250000 nps. A
    // total of 0 ms counts as 1, which avoids a division by zero.
    uint64_t rate = nodes * 1000 / static_cast<uint64_t>(milliseconds > 0 ? milliseconds : 1);
    std::printf("%llu nodes %llu nps\n", static_cast<unsigned long long>(nodes),
                static_cast<unsigned long long>(rate));
    std::fflush(stdout);
    return 0;
}
