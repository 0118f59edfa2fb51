// Iterative deepening at the root, the xboard time allotment, pondering and the thinking lines.
#include "search/iterate.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "book/bookProbe.h"
#include "book/state.h"
#include "commands/state.h"
#include "notation/moveNotation.h"
#include "search/alphaBeta.h"
#include "search/clock.h"
#include "search/moveOrder.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/transTable.h"

namespace {

constexpr int INFINITE_SCORE = 99999;
// Scores beyond this are mates within 64 plies: deeper iterations cannot improve them.
constexpr int MATE_BOUND = 9935;
// The book answers only when there is time for more than three 30 ms probes.
constexpr int BOOK_MIN_TIME = 3 * 30;
constexpr int PONDER_DEPTH = 32;

// Generates the side to move's moves into rootMoves and drops those that leave its king
// attacked.
void generateRootMoves() {
    int side = board.sideToMove;
    BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveGenerator(side, ~own, rootMoves);
    const BitBoard& king = side == WHITE_SIDE ? board.whiteKing : board.blackKing;
    for (int i = 0; i < rootMoves.size();) {
        makeMove(rootMoves, i);
        int illegal = isAttacked(side ^ 1, king);
        unmakeMove(rootMoves, i);
        if (illegal)
            rootMoves.erase(i);
        else
            ++i;
    }
}

// Rewrites line into the table, bypassing the replacement rule, so that the next iteration
// and the next search find it as their hash moves.
void writeLineToTable(MoveList& line, int score) {
    int length = line.size();
    for (int j = 0; j < length; ++j) {
        writeHashEntry(j % 2 == 0 ? score : -score, line[j], 4 * (length - j), EXACT);
        makeMove(line, j);
    }
    for (int j = length - 1; j >= 0; --j)
        unmakeMove(line, j);
}

void reportLine(const MoveList& line, int depth, int score) {
    if (pondering)
        printPonderThinking(line, depth, score);
    else
        printThinking(line, depth, score);
}

void printThinkingLine(const MoveList& line, int depth, int score, bool ponder) {
    lastScore = score;
    int elapsed = elapsedTime();
    int rate = elapsed > 0 ? nodeCount / elapsed : 0;
    if (xboardMode || xboardThinking) {
        if (!postMode)
            return;
        std::printf("%d %d %d %d", depth > line.size() ? depth : line.size(), score, elapsed / 10,
                    nodeCount);
        if (ponder)
            std::printf(" (... %s ", ponderMove);
        else
            std::printf(" ");
        printMoveList(line, 2);
        std::fflush(stdout);
        return;
    }
    std::cout << std::setw(2) << depth << ' ' << std::fixed << std::setprecision(2) << std::setw(6)
              << score / 100.0 << ' ' << std::setw(6) << nodeCount / 1000 << ' '
              << std::setprecision(1) << std::setw(4) << elapsed / 1000.0 << ' ' << std::setw(4)
              << rate << ' ';
    printMoveList(line, 2);
    std::cout.flush();
}

int searchFromRoot(MoveList& line);

} // namespace

int allotMoveTime() {
    int remaining = engineClock - 1000;
    int played = gameHistory.size();
    int movesLeft = 80 - played / 2;
    if (movesLeft < 40)
        movesLeft = 40;
    int time;
    if (played <= 3) {
        time = remaining / movesLeft;
    } else {
        int increment = timeIncrement;
        int opponent = opponentClock;
        if (remaining <= increment + opponent) {
            time = remaining / movesLeft + increment;
        } else {
            // Ahead on the clock: spend part of the lead now.
            double share = remaining > 60000 ? 0.5 : 0.2;
            time =
                static_cast<int>((remaining / movesLeft + increment) +
                                 share * (static_cast<double>(remaining) - opponent - increment));
        }
    }
    if (played <= 13 && time > 9000)
        time = 9000;
    if (played <= 11 && time > 7000)
        time = 7000;
    if (played <= 3 && time > 5000)
        time = 5000;
    if (timeIncrement != 0 && remaining < timeIncrement)
        time = remaining;
    bool raised = time <= 50;
    if (time < 50)
        time = 50;
    if (played <= 1 && time == 50)
        time = 500;
    // On a low clock these floors would spend more than is left: then never more than half of
    // it, less what the interface and the pipes take per move.
    int ceiling = engineClock / 2 - moveOverhead;
    if (raised && time > ceiling)
        time = ceiling > 0 ? ceiling : 0;
    return time;
}

int searchPosition(MoveList& line, int bookAllowed) {
    if (xboardMode == 1 && xboardTiming == TIME_FROM_CLOCK && !analyzing)
        searchTime = allotMoveTime();

    if (bookAllowed == 1 && ownBook && searchTime > BOOK_MIN_TIME && bookAvailable) {
        line = probeBook(board.signature, 0);
        if (!line.empty())
            return 0;
    }
    if (strengthLevel == 0)
        return searchFromRoot(line);
    // The level spends its share of the time; the setting itself is kept for the next move.
    int fullTime = searchTime;
    searchTime = static_cast<int>(static_cast<long long>(searchTime) * strengthTimePercent / 100);
    int score = searchFromRoot(line);
    searchTime = fullTime;
    levelNodeLimit = 0;
    return score;
}

namespace {

// The search after the book: iterative deepening from the root.
int searchFromRoot(MoveList& line) {
    if (!pondering && postMode == 1 && xboardMode == 0 && !xboardThinking) {
        std::printf("ply score knodes   t  knps best line\n");
        std::fflush(stdout);
    }
    nodeCount = 0;
    moveNow = 0;
    // The opponent's move ends a ponder search on the engine's own time, so it is looked for
    // as often as a short search looks at its clock.
    bool shortTest = pondering || (!analyzing && searchTime < SHORT_SEARCH_TIME);
    stopTestMask = shortTest ? SHORT_STOP_TEST_INTERVAL - 1 : STOP_TEST_INTERVAL - 1;
    startStopwatch();

    int tableScore = 0;
    lineFromTable(line, tableScore);
    int startDepth = 1;
    if (!line.empty()) {
        startDepth = line.size();
        reportLine(line, startDepth, tableScore);
    }
    // At a level the node budget stops the search only once it has a move to play.
    levelNodeLimit = strengthLevel != 0 && !line.empty() ? strengthNodeBudget : 0;

    rootMoveNumber = 0;
    generateRootMoves();
    if (rootMoves.size() == 1) {
        line.clear();
        line.push(rootMoves[0]);
        return 0;
    }
    if (strengthLevel != 0)
        drawRootMargins(rootMoves);

    iterationDepth = startDepth;
    if (iterationDepth > maxDepth)
        return tableScore;
    MoveList& childLine = plyLines[0];
    int side = board.sideToMove;
    for (;;) {
        int depth = 4 * iterationDepth;
        int alpha = -INFINITE_SCORE;
        int beta = INFINITE_SCORE;
        nullMoveMade = 0;
        followPv = 1;
        Move bestMove{0};
        int flag = ALPHA;
        orderMoves(0, rootMoves, line.empty() ? Move{0} : line[0]);
        for (int i = 0; i < rootMoves.size(); ++i) {
            rootMoveNumber = i;
            makeMove(rootMoves, i);
            // A level's margin raises the move's score: the move is searched with the window
            // lowered by as much, so that close moves can overtake the best one.
            int margin = rootMargin(rootMoves[i]);
            int low = alpha - margin;
            int high = beta - margin;
            int score;
            childLine.clear();
            if (followPv) {
                score = -alphaBeta(side ^ 1, 1, depth - 4, -high, -low, childLine);
            } else {
                score = -alphaBeta(side ^ 1, 1, depth - 4, -low - 1, -low, childLine);
                if (low < score && score < high) {
                    childLine.clear();
                    score = -alphaBeta(side ^ 1, 1, depth - 4, -high, -low, childLine);
                }
            }
            if (isDrawByRule())
                score = DRAW_SCORE;
            score += margin;
            unmakeMove(rootMoves, i);
            if (moveNow) {
                // Stopped before any line was found (input already waiting at the first node,
                // or the time spent in the first iteration): under an interface a move not
                // played is a game lost on time, so the root move ordered first is played.
                if (line.empty() && !pondering && xboardMode == 1)
                    line.push(rootMoves[0]);
                return 0;
            }
            Move move = rootMoves[i];
            if (score > alpha && score >= beta) {
                if (isQuietMove(move))
                    recordCutoff(move, 0, depth);
                storeHash(score, move, depth, BETA);
                alpha = beta;
                break;
            }
            if (alpha < score && score < beta) {
                line.clear();
                line.push(move);
                for (int j = 0; j < childLine.size(); ++j)
                    line.push(childLine[j]);
                keepLegalPrefix(line);
                bestMove = move;
                alpha = score;
                flag = EXACT;
                reportLine(line, iterationDepth, score);
            }
        }
        storeHash(alpha, bestMove, depth, flag);
        if (!pondering) {
            printThinking(line, iterationDepth, alpha);
            writeLineToTable(line, alpha);
        } else {
            printPonderThinking(line, iterationDepth, alpha);
        }
        if (alpha > MATE_BOUND || alpha < -MATE_BOUND)
            return alpha;
        if (strengthLevel != 0) {
            // The next iteration would cost several times as much: past half the budget it
            // is not begun, so that the level's depth does not hang on where the cut falls.
            if (nodeCount >= strengthNodeBudget / 2)
                return alpha;
            levelNodeLimit = strengthNodeBudget;
        }
        ++iterationDepth;
        if (iterationDepth > maxDepth)
            return alpha;
    }
}

} // namespace

void ponderSearch(MoveList& line) {
    MoveList expected;
    int score = 0;
    lineFromTable(expected, score);
    bool replyMade = false;
    if (!expected.empty()) {
        moveToSanText(expected, 0, ponderMove);
        makeMove(expected, 0);
        replyMade = true;
    } else {
        std::strcpy(ponderMove, "???");
    }
    pondering = 1;
    int savedDepth = maxDepth;
    maxDepth = PONDER_DEPTH;
    searchPosition(line, 0);
    pondering = 0;
    maxDepth = savedDepth;
    if (replyMade)
        unmakeMove(expected, 0);
}

bool analysisSearch(MoveList& line) {
    analyzing = 1;
    searchPosition(line, 0);
    analyzing = 0;
    rootMoveNumber = rootMoves.size();
    return moveNow == 0;
}

void printThinking(const MoveList& line, int depth, int score) {
    printThinkingLine(line, depth, score, false);
}

void printPonderThinking(const MoveList& line, int depth, int score) {
    printThinkingLine(line, depth, score, true);
}
