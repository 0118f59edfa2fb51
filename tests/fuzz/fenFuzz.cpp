// Set-up from an arbitrary FEN record, then every move made and taken back, the evaluation and
// a one-ply search (with its quiescence) of whatever position was accepted.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/bitboard.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "commands/state.h"
#include "eval/evaluate.h"
#include "fuzzSetup.h"
#include "search/iterate.h"
#include "search/state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetForInput(true);
    const std::string record(reinterpret_cast<const char*>(data), size);
    clearGameHistory();
    if (!setupFromFenRecord(record.c_str()))
        return 0;
    // The set-up does not count kings; the incremental king squares follow a single king
    // only, so the recount is compared only where each side has exactly one.
    const bool singleKings = bitCnt(board.whiteKing) == 1 && bitCnt(board.blackKing) == 1;
    if (!boardIsConsistent())
        std::abort();
    MoveList moves;
    generateLegalMoves(moves);
    for (int i = 0; i < moves.size(); ++i) {
        makeMove(moves, i);
        if (singleKings && !boardIsConsistent())
            std::abort();
        unmakeMove(moves, i);
    }
    if (singleKings && !boardIsConsistent())
        std::abort();
    evaluate();
    searchLimits.maxDepth = 1;
    searchLimits.searchTime = 20;
    searchLimits.postMode = 0;
    MoveList line;
    searchPosition(line, 0);
    return 0;
}
