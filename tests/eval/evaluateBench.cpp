// Speed of evaluate over the fixed position set of the evaluation tests: with the pawn table
// warm (the usual case in a search), without a table (every call computes the pawn terms),
// and the cost of putting each position on the board, which both include and which is
// measured alone as the baseline.
#include <benchmark/benchmark.h>
#include <vector>

#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "evalPositions.h"
#include "startup/init.h"

namespace {

// Every position of the set as a complete board record, so that the timed loop only copies.
std::vector<BoardState> prepareBoards() {
    randomReset();
    initialiseTables();
    allocatePawnTable(PAWN_TABLE_START_ENTRIES);
    newGame();
    std::vector<BoardState> boards;
    for (const EvalPosition& position : buildEvalPositions()) {
        setupPosition(position);
        boards.push_back(board);
    }
    return boards;
}

void runOverSet(benchmark::State& state, const std::vector<BoardState>& boards, bool evaluating) {
    long long sum = 0;
    for (auto _ : state) {
        for (const BoardState& record : boards) {
            board = record;
            if (evaluating)
                sum += evaluate();
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(boards.size()));
    state.counters["positions"] = static_cast<double>(boards.size());
}

void copyBoardOnly(benchmark::State& state) {
    const std::vector<BoardState> boards = prepareBoards();
    runOverSet(state, boards, false);
}

void evaluateWarmPawnTable(benchmark::State& state) {
    const std::vector<BoardState> boards = prepareBoards();
    for (const BoardState& record : boards) {
        board = record;
        evaluate();
    }
    runOverSet(state, boards, true);
    state.counters["hitRate"] =
        pawnHits + pawnMisses > 0 ? static_cast<double>(pawnHits) / (pawnHits + pawnMisses) : 0;
}

// Without a table every call computes the pawn and shelter terms: the cost of a miss.
void evaluateWithoutPawnTable(benchmark::State& state) {
    const std::vector<BoardState> boards = prepareBoards();
    allocatePawnTable(0);
    runOverSet(state, boards, true);
    allocatePawnTable(PAWN_TABLE_START_ENTRIES);
}

} // namespace

BENCHMARK(copyBoardOnly);
BENCHMARK(evaluateWarmPawnTable);
BENCHMARK(evaluateWithoutPawnTable);
