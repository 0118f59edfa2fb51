// Speed of the board core: generation, make/unmake with the king test, attack tests and a
// small perft, on the middle-game position that exercises every move kind.
#include <benchmark/benchmark.h>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/perft.h"
#include "board/setup.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "startup/init.h"

namespace {

// White must be to move here: the benchmarks below exclude whitePieces as targets and test attacks
// by BLACK_SIDE without asking whose turn it is.
const char* const MIDDLE_GAME =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Each benchmark calls this before its timed loop, so the set-up is not measured and any one of
// them can run alone.
void setUpBoard() {
    initialiseTables();
    newGame();
    setupFromFenRecord(MIDDLE_GAME);
}

void generateMoves(benchmark::State& state) {
    setUpBoard();
    MoveList list;
    for (auto _ : state) {
        MoveGenerator(board.sideToMove, ~board.whitePieces, list);
        benchmark::DoNotOptimize(list.size());
    }
    // The size left by the last round stands for every round, since the position does not change.
    state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(generateMoves);

void makeTestUnmake(benchmark::State& state) {
    setUpBoard();
    MoveList list;
    MoveGenerator(board.sideToMove, ~board.whitePieces, list);
    int legal = 0;
    for (auto _ : state) {
        for (int i = 0; i < list.size(); ++i) {
            makeMove(list, i);
            // The king's square is read after the move, so a king move is tested where the king
            // lands. The move is taken back before the next one, as the whole list belongs to the
            // starting position.
            legal += isAttacked(BLACK_SIDE, board.whiteKing) ? 0 : 1;
            unmakeMove(list, i);
        }
    }
    // Using the sum keeps the compiler from dropping the attack tests as dead code.
    benchmark::DoNotOptimize(legal);
    state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(makeTestUnmake);

void attackTestOfEverySquare(benchmark::State& state) {
    setUpBoard();
    int attacked = 0;
    for (auto _ : state)
        for (int sq = 0; sq < 64; ++sq)
            attacked += isAttacked(BLACK_SIDE, squareBit[sq]);
    benchmark::DoNotOptimize(attacked);
    // One item is one attack test, 64 in each round.
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(attackTestOfEverySquare);

void perftDepthThree(benchmark::State& state) {
    setUpBoard();
    uint64_t leaves = 0;
    for (auto _ : state)
        leaves = perft(3);
    // Each round counts the same tree, so the last leaf count times the rounds gives leaves per
    // second as the item rate.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(leaves));
}
BENCHMARK(perftDepthThree);

} // namespace
