// Search speed and time keeping: fixed-depth searches over fixed positions (nodes, time, nodes
// per second; the node counts are the search's signature) and the overrun of short timed
// searches past their allotted time.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "commands/state.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "eval/state.h"
#include "search/iterate.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

namespace {

struct BenchPosition {
    int depth;
    const char* fen;
};

const BenchPosition BENCH_POSITIONS[] = {
    {7, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {7, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
    {5, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {6, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"},
    {9, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {6, "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {7, "3r2k1/pp3ppp/8/8/8/8/PPP2PPP/4R1K1 b - - 0 1"},
};

void prepareEngine() {
    initialiseTables();
    allocatePawnTable(PAWN_TABLE_START_ENTRIES);
    hashEntries = 8120000;
    allocateHashTable();
    newGame();
    // A waiting character must not end the searches early.
    if (std::freopen("/dev/null", "r", stdin) != nullptr)
        std::setvbuf(stdin, nullptr, _IONBF, 0);
    searchLimits.xboardMode = 0;
    // Thinking lines in the xboard form are silent without post: the searches print nothing.
    xboardThinking = 1;
    searchLimits.postMode = 0;
}

// Searches one position as a fresh engine would; returns the node count and the milliseconds
// of the search itself (emptying the table is not part of it).
long long searchFresh(const BenchPosition& position, double& milliseconds) {
    clearHash();
    newGame();
    clearGameHistory();
    setupFromFenRecord(position.fen);
    searchLimits.maxDepth = position.depth;
    MoveList line;
    auto start = std::chrono::steady_clock::now();
    searchPosition(line, 0);
    milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return nodeCount;
}

void fixedDepthSearches(benchmark::State& state) {
    prepareEngine();
    searchLimits.searchTime = 1 << 30;
    long long nodes = 0;
    double seconds = 0;
    for (auto _ : state) {
        for (const BenchPosition& position : BENCH_POSITIONS) {
            double milliseconds = 0;
            nodes += searchFresh(position, milliseconds);
            seconds += milliseconds / 1000;
        }
    }
    state.counters["nodes"] = static_cast<double>(nodes) / state.iterations();
    state.counters["seconds"] = seconds / state.iterations();
    state.counters["nodesPerSecond"] = seconds > 0 ? nodes / seconds : 0;
}
BENCHMARK(fixedDepthSearches)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Strong profile over the same positions two plies deeper, with the hand-written
// evaluation (argument 0) and with the network (1).
void strongSearches(benchmark::State& state) {
    prepareEngine();
    searchLimits.searchTime = 1 << 30;
    strongEvalNetwork = state.range(0) == 1;
    setSearchProfile(STRONG_PROFILE);
    long long nodes = 0;
    double seconds = 0;
    for (auto _ : state) {
        for (const BenchPosition& position : BENCH_POSITIONS) {
            double milliseconds = 0;
            nodes += searchFresh({position.depth + 2, position.fen}, milliseconds);
            seconds += milliseconds / 1000;
        }
    }
    setSearchProfile(DEFAULT_PROFILE);
    strongEvalNetwork = true;
    state.counters["nodes"] = static_cast<double>(nodes) / state.iterations();
    state.counters["seconds"] = seconds / state.iterations();
    state.counters["nodesPerSecond"] = seconds > 0 ? nodes / seconds : 0;
}
BENCHMARK(strongSearches)
    ->ArgName("network")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Short timed searches: how far past searchTime does a search run before it notices?
void timedSearchOverrun(benchmark::State& state) {
    prepareEngine();
    const int allotted = static_cast<int>(state.range(0));
    long long worst = 0, total = 0, searches = 0;
    for (auto _ : state) {
        for (const BenchPosition& position : BENCH_POSITIONS) {
            searchLimits.searchTime = allotted;
            BenchPosition deep{32, position.fen};
            double used = 0;
            searchFresh(deep, used);
            long long overrun = static_cast<long long>(used) - allotted;
            worst = overrun > worst ? overrun : worst;
            total += overrun;
            ++searches;
        }
    }
    state.counters["searches"] = static_cast<double>(searches);
    state.counters["worstOverrunMs"] = static_cast<double>(worst);
    state.counters["meanOverrunMs"] = searches > 0 ? static_cast<double>(total) / searches : 0;
}
BENCHMARK(timedSearchOverrun)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
