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
// In milliseconds, like the engine clock it is compared with: at one minute or less no resignation
// is sent.
constexpr int RESIGN_MIN_CLOCK = 60000;

// Tries the generated moves on the board until one leaves the mover's own king unattacked.
bool hasLegalMove() {
    int side = board.sideToMove;
    BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveList moves;
    MoveGenerator(side, ~own, moves);
    // Must stay a reference: makeMove changes the king's bitboard, and a copy would test the old
    // square after a king move.
    const BitBoard& king = side == WHITE_SIDE ? board.whiteKing : board.blackKing;
    for (int i = 0; i < moves.size(); ++i) {
        makeMove(moves, i);
        int illegal = isAttacked(side ^ 1, king);
        // Taken back before the result is looked at, so the early return also leaves the board as
        // it was.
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
    if (openGameLog()) {
        std::fprintf(gameLog, "%s}\n", result);
        flushGameLog();
    }
    if (searchLimits.xboardMode)
        std::fflush(stdout);
}

} // namespace

const char* findGameResult(bool withDraws) {
    if (!hasLegalMove()) {
        if (isInCheck())
            return board.sideToMove == WHITE_SIDE ? "0-1 {Black mates" : "1-0 {White mates";
        return "1/2-1/2 {Stalemate";
    }
    if (!withDraws)
        return nullptr;
    isDrawByRule();
    if (repetitionCount > 2)
        return "1/2-1/2 {Draw by Repetition";
    if (reversibleCount > 100)
        return "1/2-1/2 {Draw by 50 Move Rule";
    if (onlyKingsLeft())
        return "1/2-1/2 {Insufficient material";
    return nullptr;
}

int checkGameEnd(bool withDraws) {
    const char* result = findGameResult(withDraws);
    if (result == nullptr)
        return 0;
    announce(result);
    return 1;
}

bool openGameLog() {
    if (gameLog == nullptr && gameLogName[0] != 0) {
        gameLog = std::fopen(gameLogName, "a");
        if (gameLog == nullptr)
            gameLogName[0] = 0;
    }
    return gameLog != nullptr;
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
    gameLogName[0] = 0;
    char text[128];
    std::snprintf(text, sizeof text,
                  "Error: writing the game log (games.pgn) failed (%s), it is no longer written",
                  std::strerror(error));
    printErrorLine(text);
}

int checkResign(bool withDraws) {
    // An interface ends the game at the first "resign"; saying it again is noise.
    if (!resignSent && lastScore <= resignThreshold && lastScore >= RESIGN_MATE_LIMIT &&
        searchLimits.engineClock > RESIGN_MIN_CLOCK) {
        std::printf("resign\n");
        std::fflush(stdout);
        resignSent = 1;
        // The game ends here for the interface, so the log gets its result now. The side that
        // resigns is the engine's: the one it plays, or in force mode the one that just moved.
        if (openGameLog()) {
            int engineSide = computerSide == WHITE_SIDE || computerSide == BLACK_SIDE
                                 ? computerSide
                                 : board.sideToMove ^ 1;
            std::fprintf(gameLog, "%s\n",
                         engineSide == WHITE_SIDE ? "0-1 {White resigns}" : "1-0 {Black resigns}");
            flushGameLog();
        }
    }
    return checkGameEnd(withDraws) != 0 ? 1 : 0;
}
