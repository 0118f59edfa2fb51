// quon-tool perft, divide and moves: the move generator and make/unmake seen from outside.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/moveGen.h"
#include "board/perft.h"
#include "board/state.h"
#include "tool/tool.h"

namespace {

// Coordinate text of a move: from, to and the lower-case letter of a promotion.
void writeMove(Move move, char text[6]) {
    // Squares count from a1 = 0 along the ranks, so the remainder by 8 is the file and the
    // quotient the rank: e2 is 12, 12 % 8 = 4 gives 'e' and 12 / 8 = 1 gives '2'.
    text[0] = static_cast<char>('a' + move.from() % 8);
    text[1] = static_cast<char>('1' + move.from() / 8);
    text[2] = static_cast<char>('a' + move.to() % 8);
    text[3] = static_cast<char>('1' + move.to() / 8);
    text[4] = '\0';
    int promotion = move.promotion() & 7;
    // Zero means no promotion, and a pawn or king kind gets no letter either. With a letter the
    // text has five characters and its NUL, which fills the six-character buffer exactly.
    if (move.promotion() != 0 && promotion != PAWN && promotion != KING) {
        text[4] = static_cast<char>(pieceLetters[promotion] - 'A' + 'a');
        text[5] = '\0';
    }
}

// Reads DEPTH (1..MAX_PERFT_DEPTH) from argv[0]; prints the error line when it is not one.
bool readDepth(int argc, char** argv, int& depth) {
    char* end = nullptr;
    long value = argc > 0 ? std::strtol(argv[0], &end, 10) : 0;
    // The argc test comes first because without arguments end is still null and argv[0] must not
    // be read. An empty word leaves end at its start, "3x" leaves it at the 'x', and a number too
    // large for long is clamped by strtol and so fails the upper limit.
    if (argc <= 0 || end == argv[0] || *end != '\0' || value < 1 || value > MAX_PERFT_DEPTH) {
        std::printf("Error: depth must be a number from 1 to %d\n", MAX_PERFT_DEPTH);
        return false;
    }
    depth = static_cast<int>(value);
    return true;
}

} // namespace

int perftCommand(int argc, char** argv) {
    int depth = 0;
    if (!readDepth(argc, argv, depth))
        return 1;
    initialiseForTool();
    // The words after the depth form the FEN; with none, the initial position from
    // initialiseForTool stays.
    if (!setupToolPosition(argc - 1, argv + 1))
        return 1;
    // The clock starts after the set-up, so building the tables does not count in the leaf rate.
    auto start = std::chrono::steady_clock::now();
    uint64_t leaves = perft(depth);
    auto elapsed = std::chrono::steady_clock::now() - start;
    double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    // Leaves per millisecond divided by 1000 are millions per second: 5,000,000 leaves in 100 ms
    // give 50,000 and then 50.00. An elapsed time of zero gives 0 instead of a division by zero.
    double rate = ms > 0 ? leaves / ms / 1000.0 : 0.0;
    std::printf("%llu leaves in %.0f ms, %.2f M leaves/s\n",
                static_cast<unsigned long long>(leaves), ms, rate);
    return 0;
}

int divideCommand(int argc, char** argv) {
    int depth = 0;
    if (!readDepth(argc, argv, depth))
        return 1;
    initialiseForTool();
    if (!setupToolPosition(argc - 1, argv + 1))
        return 1;
    MoveList moves;
    std::vector<uint64_t> counts;
    // Both lists are filled in the same order: counts[i] holds the leaves below moves[i], and the
    // loop relies on that pairing.
    perftDivide(depth, moves, counts);
    uint64_t total = 0;
    for (int i = 0; i < moves.size(); ++i) {
        char text[6];
        writeMove(moves[i], text);
        std::printf("%s: %llu\n", text, static_cast<unsigned long long>(counts[i]));
        total += counts[i];
    }
    std::printf("total: %llu\n", static_cast<unsigned long long>(total));
    return 0;
}

int movesCommand(int argc, char** argv) {
    initialiseForTool();
    if (!setupToolPosition(argc, argv))
        return 1;
    MoveList moves;
    BitBoard own = board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    // The complement of the side's own men is the set of allowed target squares. Nothing here
    // tests king safety, so the output can include pseudo-legal moves that leave the king
    // attacked.
    MoveGenerator(board.sideToMove, ~own, moves);
    for (int i = 0; i < moves.size(); ++i) {
        char text[6];
        writeMove(moves[i], text);
        // The blank goes before each move but the first, so the line has no trailing blank; with
        // no moves only the line feed is printed.
        std::printf(i == 0 ? "%s" : " %s", text);
    }
    std::printf("\n");
    return 0;
}
