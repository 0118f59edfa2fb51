// quon-tool randomgames: writes random legal games as PGN, for measuring book creation on
// collections of any size. The same count and seed always give the same file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "notation/moveNotation.h"
#include "tool/tool.h"

namespace {

constexpr int DEFAULT_MAX_PLIES = 120;
constexpr int MOVES_PER_LINE = 8;
// More than the legal moves of any position.
constexpr int MAX_LEGAL = 256;
const char* const RESULTS[3] = {"1-0", "0-1", "1/2-1/2"};

// Whether the short algebraic text of legal[index], written without disambiguation, names
// that move alone: no other legal move takes a man of the same kind to the same square (a
// pawn's capture carries its file, so two pawns never share one).
bool isUnambiguous(const MoveList& legal, int index) {
    Move move = legal[index];
    if ((move.piece() & 7) == PAWN)
        return true;
    for (int i = 0; i < legal.size(); ++i)
        if (i != index && legal[i].piece() == move.piece() && legal[i].to() == move.to())
            return false;
    return true;
}

void writeGame(int number, int maxPlies, uint64_t& state) {
    newGame();
    const char* result = RESULTS[nextSplitMix(state) % 3];
    std::printf("[Event \"random game\"]\n[Round \"%d\"]\n[Result \"%s\"]\n\n", number, result);
    int plies = static_cast<int>(nextSplitMix(state) % static_cast<uint64_t>(maxPlies)) + 1;
    char text[SAN_TEXT_SIZE];
    int chosen[MAX_LEGAL];
    MoveList legal;
    for (int ply = 0; ply < plies; ++ply) {
        generateLegalMoves(legal);
        int count = 0;
        for (int i = 0; i < legal.size(); ++i)
            if (isUnambiguous(legal, i))
                chosen[count++] = i;
        if (count == 0)
            break;
        int index = chosen[nextSplitMix(state) % static_cast<uint64_t>(count)];
        moveToSanText(legal, index, text);
        if (ply % 2 == 0)
            std::printf("%d. ", ply / 2 + 1);
        std::printf("%s%s", text, (ply + 1) % (2 * MOVES_PER_LINE) == 0 ? "\n" : " ");
        makeMove(legal, index);
    }
    std::printf("%s\n\n", result);
}

} // namespace

int randomGamesCommand(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::printf("usage: quon-tool randomgames COUNT SEED [MAXPLIES]\n");
        return 1;
    }
    long count = std::strtol(argv[0], nullptr, 10);
    uint64_t state = std::strtoull(argv[1], nullptr, 10);
    int maxPlies = argc == 3 ? std::atoi(argv[2]) : DEFAULT_MAX_PLIES;
    if (count < 0 || maxPlies < 1) {
        std::printf("usage: quon-tool randomgames COUNT SEED [MAXPLIES]\n");
        return 1;
    }
    initialiseForTool();
    for (long game = 1; game <= count; ++game)
        writeGame(static_cast<int>(game), maxPlies, state);
    return 0;
}
