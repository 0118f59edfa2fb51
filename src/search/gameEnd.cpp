// Game-end detection: mate, stalemate, the draw rules, the resignation announcement, and the
// checked flush of the game log.
#include "search/gameEnd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "notation/textInput.h"
#include "search/alphaBeta.h"
#include "search/state.h"

namespace {

// Mates within 31 plies are not resigned: the game will be over soon enough.
constexpr int RESIGN_MATE_LIMIT = -9967;
constexpr int RESIGN_MIN_CLOCK = 60000;

bool hasLegalMove() {
    int side = board.sideToMove;
    BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveList moves;
    MoveGenerator(side, ~own, moves);
    const BitBoard& king = side == WHITE_SIDE ? board.whiteKing : board.blackKing;
    for (int i = 0; i < moves.size(); ++i) {
        makeMove(moves, i);
        int illegal = isAttacked(side ^ 1, king);
        unmakeMove(moves, i);
        if (!illegal)
            return true;
    }
    return false;
}

bool onlyKingsLeft() {
    return (board.whitePieces | board.blackPieces) == (board.whiteKing | board.blackKing);
}

void announce(const char* result) {
    std::printf("%s (Quon)}\n", result);
    if (gameLog != nullptr) {
        std::fprintf(gameLog, "%s}\n", result);
        flushGameLog();
    }
    if (searchLimits.xboardMode)
        std::fflush(stdout);
}

} // namespace

const char* findGameResult() {
    if (!hasLegalMove()) {
        if (isInCheck())
            return board.sideToMove == WHITE_SIDE ? "0-1 {Black mates" : "1-0 {White mates";
        return "1/2-1/2 {Stalemate";
    }
    isDrawByRule();
    if (repetitionCount > 2)
        return "1/2-1/2 {Draw by Repetition";
    if (reversibleCount > 100)
        return "1/2-1/2 {Draw by 50 Move Rule";
    if (onlyKingsLeft())
        return "1/2-1/2 {Insufficient material";
    return nullptr;
}

int checkGameEnd() {
    const char* result = findGameResult();
    if (result == nullptr)
        return 0;
    announce(result);
    return 1;
}

void flushGameLog() {
    if (gameLog == nullptr)
        return;
    errno = 0;
    if (std::fflush(gameLog) == 0 && std::ferror(gameLog) == 0)
        return;
    const int error = errno != 0 ? errno : EIO;
    std::fclose(gameLog);
    gameLog = nullptr;
    char text[128];
    std::snprintf(text, sizeof text,
                  "Error: writing the game log (games.pgn) failed (%s), it is no longer written",
                  std::strerror(error));
    printErrorLine(text);
}

int checkResign() {
    // An interface ends the game at the first "resign"; saying it again is noise.
    if (!resignSent && lastScore <= resignThreshold && lastScore >= RESIGN_MATE_LIMIT &&
        searchLimits.engineClock > RESIGN_MIN_CLOCK) {
        std::printf("resign\n");
        std::fflush(stdout);
        resignSent = 1;
    }
    return checkGameEnd() != 0 ? 1 : 0;
}
