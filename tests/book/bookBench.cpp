// Speed of book creation from a PGN file of 10,000 random games and of the probe, against an
// in-memory binary search over the same signatures as the peer. The engine's output goes to
// /dev/null while it is timed.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/bookCreate.h"
#include "book/bookProbe.h"
#include "book/pgnReader.h"
#include "book/state.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

namespace {

// Plays seeded random games once, writes them as PGN into a scratch directory and times four
// things over them: building the book, probing positions it holds, probing random signatures, and
// a binary search in memory. prepareBook does the shared work on its first call; later calls
// return the same static data. The creation benchmark is registered first, so in a full run the
// probes after it find a book already built. The engine's board, tables and bookState are globals,
// so the work has to stay on one thread.
constexpr int GAMES = 10000;
constexpr int PLIES = 80;

struct BenchBook {
    std::string directory;
    // Repeats are kept: the starting position is in here once a game, so common positions are also
    // probed more often.
    std::vector<uint64_t> present; // signatures of book positions, in game order
    std::vector<uint64_t> sorted;  // the same, sorted and unique
    long long moves = 0;
};

// Engine output is silenced while timing; fd 1 comes back afterwards.
struct QuietOutput {
    QuietOutput() : saved(dup(1)) {
        // Text still buffered belongs to the real output, so it is flushed before fd 1 changes.
        // The destructor flushes before switching back for the opposite reason: the engine's last
        // lines would otherwise reach the terminal.
        std::fflush(stdout);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        close(sink);
    }
    ~QuietOutput() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    int saved;
};

BitBoard ownMen(int side) {
    return side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
}

bool isLegal(const MoveList& moves, int index) {
    // Read before the move, since the king to test is the mover's. The king's square is read after
    // makeMove, so a king move is tested on its target square.
    const int side = board.sideToMove;
    makeMove(moves, index);
    const bool legal =
        !isAttacked(side ^ 1, side == WHITE_SIDE ? board.whiteKing : board.blackKing);
    unmakeMove(moves, index);
    return legal;
}

// Random legal games written with the reader's own renderings.
std::string randomGames(BenchBook& book) {
    // The fixed seed, with the plain modulo below, gives the same games on every run, so timings
    // can be compared.
    std::mt19937 generator(2026);
    std::string text;
    MoveList moves;
    std::vector<int> legal;
    char san[CANDIDATE_SIZE];
    for (int game = 0; game < GAMES; game++) {
        newGame();
        text += "[Event \"random " + std::to_string(game + 1) + "\"]\n[Result \"*\"]\n\n";
        for (int ply = 0; ply < PLIES; ply++) {
            MoveGenerator(board.sideToMove, ~ownMen(board.sideToMove), moves);
            legal.clear();
            for (int k = 0; k < moves.size(); k++)
                if (isLegal(moves, k))
                    legal.push_back(k);
            // Mate or stalemate ends a game before its 80 plies, so the number of moves is counted
            // rather than computed.
            if (legal.empty())
                break;
            const int index = legal[generator() % legal.size()];
            matchSan(moves, index, 0, san);
            if (ply % 2 == 0)
                text += std::to_string(ply / 2 + 1) + ". ";
            text += san;
            text += ply % 16 == 15 ? "\n" : " ";
            // Stored before makeMove, because the book files a move under the position it is
            // played from. A game's final position is therefore not listed.
            book.present.push_back(board.signature);
            book.moves++;
            makeMove(moves, index);
        }
        text += "*\n\n";
    }
    return text;
}

BenchBook& prepareBook() {
    static BenchBook book;
    // The directory name doubles as the mark that preparation is done.
    if (!book.directory.empty())
        return book;
    randomReset();
    initialiseTables();
    allocatePawnTable(PAWN_TABLE_START_ENTRIES);
    hashEntries = 65536;
    allocateHashTable();
    char pattern[] = "/tmp/quonBookBenchXXXXXX";
    book.directory = mkdtemp(pattern);
    if (chdir(book.directory.c_str()) != 0)
        std::abort();
    const std::string games = randomGames(book);
    FILE* file = std::fopen("games.pgn", "w");
    std::fwrite(games.data(), 1, games.size(), file);
    std::fclose(file);
    book.sorted = book.present;
    std::sort(book.sorted.begin(), book.sorted.end());
    book.sorted.erase(std::unique(book.sorted.begin(), book.sorted.end()), book.sorted.end());
    return book;
}

void createBookFrom10000Games(benchmark::State& state) {
    BenchBook& book = prepareBook();
    for (auto _ : state) {
        FILE* pgn = std::fopen("games.pgn", "r");
        QuietOutput quiet;
        createBook(pgn, WHOLE_GAME, ALL_MOVES);
    }
    state.counters["games"] = GAMES;
    state.counters["moves"] = static_cast<double>(book.moves);
    state.counters["positions"] = bookState.positions;
    state.counters["gamesPerSecond"] = benchmark::Counter(
        GAMES * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void probeBookPositions(benchmark::State& state) {
    BenchBook& book = prepareBook();
    // Builds the book outside the timed loop when this benchmark runs without the creation one.
    if (!bookAvailable) {
        FILE* pgn = std::fopen("games.pgn", "r");
        QuietOutput quiet;
        createBook(pgn, WHOLE_GAME, ALL_MOVES);
    }
    size_t next = 0;
    QuietOutput quiet;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probeBook(book.present[next], 0));
        // The stride jumps about 99 full games ahead, so successive probes do not walk along one
        // game.
        next = (next + 7919) % book.present.size();
    }
    state.counters["positions"] = bookState.positions;
}

void probeMissingPositions(benchmark::State& state) {
    prepareBook();
    // Among 2^64 signatures at most 800,000 are in the book, so a random one practically never
    // hits.
    std::mt19937_64 generator(5);
    QuietOutput quiet;
    for (auto _ : state)
        benchmark::DoNotOptimize(probeBook(generator(), 0));
}

// The peer: the same look-up over signatures held in memory.
void binarySearchInMemory(benchmark::State& state) {
    BenchBook& book = prepareBook();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            std::lower_bound(book.sorted.begin(), book.sorted.end(), book.present[next]));
        next = (next + 7919) % book.present.size();
    }
}

} // namespace

BENCHMARK(createBookFrom10000Games)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(probeBookPositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(probeMissingPositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(binarySearchInMemory)->Unit(benchmark::kMicrosecond);
