// Speed of the network against the hand-written evaluation over the fixed position set of the
// evaluation tests, in the search's pattern: each legal move of a position made, the position
// after it evaluated, the move taken back. The network updates its accumulator from the
// parent's (evaluated once per position); its refresh from scratch is measured alone too.
#include <benchmark/benchmark.h>
#include <vector>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/network.h"
#include "eval/pawnHash.h"
#include "evalPositions.h"
#include "startup/init.h"

namespace {

struct BenchPosition {
    BoardState record;
    MoveList moves;
};

std::vector<BenchPosition> preparePositions() {
    randomReset();
    initialiseTables();
    allocatePawnTable(PAWN_TABLE_START_ENTRIES);
    newGame();
    std::vector<BenchPosition> positions;
    for (const EvalPosition& position : buildEvalPositions()) {
        clearGameHistory();
        setupPosition(position);
        BenchPosition entry{board, MoveList()};
        generateLegalMoves(entry.moves);
        positions.push_back(entry);
    }
    return positions;
}

// network: 0 the hand-written evaluation (pawn table warm), 1 the network.
void evaluateAfterEachMove(benchmark::State& state) {
    std::vector<BenchPosition> positions = preparePositions();
    const bool network = state.range(0) == 1;
    long long sum = 0;
    long long evaluations = 0;
    for (auto _ : state) {
        for (BenchPosition& position : positions) {
            clearGameHistory();
            board = position.record;
            resetAccumulators();
            if (network)
                sum += evaluateNetwork();
            for (int i = 0; i < position.moves.size(); ++i) {
                makeMove(position.moves, i);
                sum += network ? evaluateNetwork() : evaluate();
                unmakeMove(position.moves, i);
            }
            evaluations += position.moves.size();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(evaluations);
}

void refreshNetwork(benchmark::State& state) {
    std::vector<BenchPosition> positions = preparePositions();
    long long sum = 0;
    for (auto _ : state) {
        for (const BenchPosition& position : positions) {
            board = position.record;
            sum += evaluateNetworkFromScratch();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(positions.size()));
}

} // namespace

BENCHMARK(evaluateAfterEachMove)->ArgName("network")->Arg(0)->Arg(1);
BENCHMARK(refreshNetwork);
