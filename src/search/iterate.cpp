// Iterative deepening at the root, the xboard time allotment, pondering and the thinking lines.
#include "search/iterate.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <vector>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "book/bookProbe.h"
#include "book/state.h"
#include "notation/moveNotation.h"
#include "search/alphaBeta.h"
#include "search/clock.h"
#include "search/moveOrder.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/transTable.h"

namespace {

constexpr int INFINITE_SCORE = 99999;
// Scores beyond this are mates within 64 plies: deeper iterations cannot improve them.
constexpr int MATE_BOUND = 9935;
// The book answers only when there is time for more than three 30 ms probes.
constexpr int BOOK_MIN_TIME = 3 * 30;
constexpr int PONDER_DEPTH = 32;
// Aspiration windows (stronger profile): from this iteration on, the root first searches this
// many centipawns either side of the last iteration's score.
constexpr int ASPIRATION_MIN_DEPTH = 4;
constexpr int MATE_MARGIN_PLIES = 2;
constexpr int ASPIRATION_WINDOW = 30;
// Time manager (stronger profile): the allotment is the soft limit, past whose half no new
// iteration starts; the hard limit stops an iteration, at most HARD_LIMIT_FACTOR times the
// soft one and never more than a HARD_CLOCK_SHARE-th of the clock less its reserve.
constexpr int HARD_LIMIT_FACTOR = 3;
constexpr int HARD_CLOCK_SHARE = 4;
constexpr int CLOCK_RESERVE = 1000;
// The soft limit of a search for a fixed time per move: never reached. Small enough that a
// level's share of it (a percentage) stays in range.
constexpr long long NO_SOFT_LIMIT = LLONG_MAX / 100;

bool isMateScore(int score) {
    return score > MATE_BOUND || score < -MATE_BOUND;
}

// A mate score ends the search. Reductions and pruning can hide a shorter mate than the one
// found, and so can the helpers' entries in the shared table, whose mates were found at other
// plies; those searches go on until the iteration is MATE_MARGIN_PLIES deeper than the mate
// is long.
bool isMateSettled(int score) {
    if (!searchSwitches.reductionTable && !searchSwitches.futilityPruning && !hasHelperThreads())
        return true;
    int matePlies = MATE_SCORE - (score > 0 ? score : -score);
    return iterationDepth >= matePlies + MATE_MARGIN_PLIES;
}

// The xboard protocol's score for a mate at once; a mate in N moves is posted N beyond it.
constexpr int XBOARD_MATE_SCORE = 100000;

// Entries sampled from the start of the table for the per-mille fill reported to interfaces.
constexpr int HASHFULL_SAMPLE = 1000;

bool isRootMoveAllowed(Move move) {
    if (rootFilter.empty())
        return true;
    for (int i = 0; i < rootFilter.size(); ++i)
        if (sameMove(rootFilter[i], move))
            return true;
    return false;
}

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
        if (illegal || !isRootMoveAllowed(rootMoves[i]))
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

// Copies line (legal from the root) into shown, the line the thinking output shows. A table
// answer inside the search ends the line it hands up; under UCI the moves the table holds after
// it follow, up to the iteration's depth. The search goes on with line itself: the table is
// rewritten from it, so the node counts stay those of the searched line.
void showLine(MoveList& shown, const MoveList& line) {
    shown = line;
    if (searchLimits.uciMode)
        extendLineFromTable(shown, iterationDepth);
}

void reportLine(const MoveList& line, int depth, int score) {
    if (searchLimits.pondering)
        printPonderThinking(line, depth, score);
    else
        printThinking(line, depth, score);
}

// Per mille of the sampled entries that hold a position.
int hashFullPerMille() {
    int sample = hashEntries < HASHFULL_SAMPLE ? hashEntries : HASHFULL_SAMPLE;
    int used = 0;
    for (int i = 0; i < sample; ++i)
        used += readHashSlot(hashTable[i]).signature != 0;
    return sample > 0 ? used * 1000 / sample : 0;
}

// The moves to mate of a mate score: positive when the side to move mates, negative (or 0 when
// it is mated already) when it is mated.
int movesToMate(int score) {
    if (score > 0)
        return (MATE_SCORE - score + 1) / 2;
    return score <= -MATE_SCORE ? 0 : -((MATE_SCORE + score) / 2);
}

// "info depth D [multipv I] score cp S|mate M nodes N nps K time T hashfull H pv ..." with
// mate scores as moves to mate, negative when the side to move is mated.
void printUciInfo(const MoveList& line, int depth, int score, int rank) {
    if (!mainSearchThread)
        return;
    int elapsed = elapsedTime();
    unsigned long long nodes = searchedNodes();
    unsigned long long rate = elapsed > 0 ? nodes * 1000 / static_cast<unsigned>(elapsed) : 0;
    std::printf("info depth %d", depth);
    if (rank > 0)
        std::printf(" multipv %d", rank);
    if (isMateScore(score))
        std::printf(" score mate %d", movesToMate(score));
    else
        std::printf(" score cp %d", score);
    std::printf(" nodes %llu nps %llu time %d hashfull %d", nodes, rate, elapsed > 0 ? elapsed : 0,
                hashFullPerMille());
    if (!line.empty()) {
        std::printf(" pv");
        for (int i = 0; i < line.size(); ++i) {
            std::putchar(' ');
            moveToCoordinate(line, i);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}

void printThinkingLine(const MoveList& line, int depth, int score, bool ponder) {
    if (!mainSearchThread)
        return;
    lastScore = score;
    if (searchLimits.uciMode) {
        printUciInfo(line, depth, score, 0);
        return;
    }
    int elapsed = elapsedTime();
    uint64_t nodes = searchedNodes();
    uint64_t rate = elapsed > 0 ? nodes / static_cast<unsigned>(elapsed) : 0;
    if (searchLimits.xboardMode || xboardThinking) {
        if (!searchLimits.postMode)
            return;
        // The protocol's mate scores: XBOARD_MATE_SCORE and the moves to mate beyond it.
        int posted = score;
        if (isMateScore(score)) {
            int moves = movesToMate(score);
            posted = moves > 0 ? XBOARD_MATE_SCORE + moves : -XBOARD_MATE_SCORE + moves;
        }
        std::printf("%d %d %d %llu", depth, posted, elapsed / 10,
                    static_cast<unsigned long long>(nodes));
        if (ponder)
            std::printf(" (... %s ", ponderMove);
        else
            std::printf(" ");
        printMoveList(line, 2);
        std::fflush(stdout);
        return;
    }
    std::cout << std::setw(2) << depth << ' ' << std::fixed << std::setprecision(2) << std::setw(6)
              << score / 100.0 << ' ' << std::setw(6) << nodes / 1000 << ' ' << std::setprecision(1)
              << std::setw(4) << elapsed / 1000.0 << ' ' << std::setw(4) << rate << ' ';
    printMoveList(line, 2);
    std::cout.flush();
}

int searchFromRoot(MoveList& line, long long softTime);
int deepenWithWindows(MoveList& line, long long softTime);

// A helper's completed iteration, kept when it is deeper than any other helper's.
void offerHelperLine(const MoveList& line, int score) {
    if (line.empty())
        return;
    std::lock_guard<std::mutex> lock(helperResultMutex);
    if (completedDepth <= helperResult.depth)
        return;
    helperResult.depth = completedDepth;
    helperResult.score = score;
    helperResult.line = line;
}

// After a search with helpers: the deepest helper's line replaces the main thread's when its
// iteration went further (one a helper at a deeper start finished while the main thread was
// still a depth behind), and is shown as the search's last line. A mate the main thread found,
// analysis, pondering and several lines keep the main thread's own.
void takeDeeperHelperLine(MoveList& line, int& score) {
    std::lock_guard<std::mutex> lock(helperResultMutex);
    HelperResult& found = helperResult;
    if (found.depth <= completedDepth || completedDepth == 0 || isMateScore(score) ||
        searchLimits.pondering || searchLimits.analyzing || multiPv > 1)
        return;
    line = found.line;
    score = found.score;
    printThinking(line, found.depth, score);
}

// A helper thread's search: the main thread's deepening on the helper's copy of the position,
// silent, without a time limit of its own; the main thread stops it.
void searchAsHelper() {
    MoveList line;
    searchFromRoot(line, NO_SOFT_LIMIT);
}

// Searches root move i (made on the board) for the side to move; a zero window around alpha
// first unless full is set, widened when the move proves better.
int searchRootMove(int i, int depth, int alpha, int beta, bool full, MoveList& childLine) {
    int side = board.sideToMove;
    makeMove(rootMoves, i);
    childLine.clear();
    int score = -alphaBeta(side ^ 1, 1, depth - 4, full ? -beta : -alpha - 1, -alpha, childLine);
    if (!full && alpha < score && score < beta) {
        childLine.clear();
        score = -alphaBeta(side ^ 1, 1, depth - 4, -beta, -alpha, childLine);
    }
    if (isDrawByRule())
        score = DRAW_SCORE;
    unmakeMove(rootMoves, i);
    return score;
}

// The count best root moves at each depth: each pass searches, with a full window, the root
// moves that the earlier passes of this depth have not taken and takes the best of them. The
// best line becomes the caller's line and goes into the table as in the plain search; the
// others are only reported. A stop keeps the lines of the last completed depth.
int searchMultiPv(MoveList& line, int count) {
    MoveList& childLine = plyLines[0];
    int best = 0;
    for (;;) {
        int depth = 4 * iterationDepth;
        nullMoveMade = 0;
        followPv = 1;
        orderMoves(0, rootMoves, line.empty() ? Move{0} : line[0]);
        std::vector<char> taken(static_cast<size_t>(rootMoves.size()), 0);
        int passes = count < rootMoves.size() ? count : rootMoves.size();
        std::vector<MoveList> lines;
        std::vector<MoveList> shownLines;
        std::vector<int> scores;
        for (int pass = 0; pass < passes; ++pass) {
            int alpha = -INFINITE_SCORE;
            int chosen = -1;
            MoveList passLine;
            MoveList passShown;
            for (int i = 0; i < rootMoves.size(); ++i) {
                if (taken[static_cast<size_t>(i)])
                    continue;
                int score = searchRootMove(i, depth, alpha, INFINITE_SCORE, chosen < 0, childLine);
                if (searchLimits.moveNow)
                    return best;
                if (chosen < 0 || score > alpha) {
                    chosen = i;
                    alpha = score;
                    passLine.clear();
                    passLine.push(rootMoves[i]);
                    for (int j = 0; j < childLine.size(); ++j)
                        passLine.push(childLine[j]);
                    keepLegalPrefix(passLine);
                    showLine(passShown, passLine);
                }
            }
            taken[static_cast<size_t>(chosen)] = 1;
            // A later pass may score higher than an earlier one when the table has learnt
            // more in between: the lines go in score order, the first one the move to play.
            size_t place = scores.size();
            while (place > 0 && scores[place - 1] < alpha)
                --place;
            lines.insert(lines.begin() + static_cast<long>(place), passLine);
            shownLines.insert(shownLines.begin() + static_cast<long>(place), passShown);
            scores.insert(scores.begin() + static_cast<long>(place), alpha);
        }
        if (lines.empty())
            return -INFINITE_SCORE;
        line = lines[0];
        best = scores[0];
        storeHash(best, line[0], depth, EXACT);
        writeLineToTable(line, best);
        // The other dialogues show one thinking line per move, best first.
        for (size_t r = 0; r < lines.size(); ++r)
            if (searchLimits.uciMode)
                printUciInfo(shownLines[r], iterationDepth, scores[r], static_cast<int>(r) + 1);
            else
                printThinking(shownLines[r], iterationDepth, scores[r]);
        if (mainSearchThread)
            lastScore = best;
        if (isMateScore(best))
            return best;
        ++iterationDepth;
        if (iterationDepth > searchLimits.maxDepth)
            return best;
    }
}

} // namespace

void setTimeControl(TimeField field, long long milliseconds) {
    long long low =
        field == TimeField::ENGINE_CLOCK || field == TimeField::OPPONENT_CLOCK ? -MAX_CLOCK_MS : 0;
    long long high = field == TimeField::INCREMENT ? MAX_INCREMENT_MS : MAX_CLOCK_MS;
    int value = static_cast<int>(std::min(std::max(milliseconds, low), high));
    if (field == TimeField::ENGINE_CLOCK)
        searchLimits.engineClock = value;
    else if (field == TimeField::OPPONENT_CLOCK)
        searchLimits.opponentClock = value;
    else if (field == TimeField::INCREMENT)
        searchLimits.timeIncrement = value;
    else
        searchLimits.searchTime = value;
}

int allotMoveTime() {
    return allotMoveTime(gameHistory.size(), 0);
}

int allotMoveTime(int played, int movesToGo) {
    // In 64 bits: the bounded clocks and their sums fit with room to spare.
    long long remaining = searchLimits.engineClock - 1000LL;
    long long movesLeft = 80 - played / 2;
    if (movesLeft < 40)
        movesLeft = 40;
    if (movesToGo > 0)
        movesLeft = movesToGo;
    long long time;
    if (played <= 3) {
        time = remaining / movesLeft;
    } else {
        long long increment = searchLimits.timeIncrement;
        long long opponent = searchLimits.opponentClock;
        if (remaining <= increment + opponent) {
            time = remaining / movesLeft + increment;
        } else {
            // Ahead on the clock: spend part of the lead now.
            double share = remaining > 60000 ? 0.5 : 0.2;
            time = static_cast<long long>(
                static_cast<double>(remaining / movesLeft + increment) +
                share * static_cast<double>(remaining - opponent - increment));
        }
    }
    if (played <= 13 && time > 9000)
        time = 9000;
    if (played <= 11 && time > 7000)
        time = 7000;
    if (played <= 3 && time > 5000)
        time = 5000;
    if (searchLimits.timeIncrement != 0 && remaining < searchLimits.timeIncrement)
        time = remaining;
    bool raised = time <= 50;
    if (time < 50)
        time = 50;
    if (played <= 1 && time == 50)
        time = 500;
    // On a low clock these floors would spend more than is left: then never more than half of
    // it, less what the interface and the pipes take per move.
    long long ceiling = searchLimits.engineClock / 2 - moveOverhead;
    if (raised && time > ceiling)
        time = ceiling > 0 ? ceiling : 0;
    return static_cast<int>(std::min<long long>(time, INT_MAX));
}

int hardMoveTime(int softTime) {
    long long clockShare =
        (static_cast<long long>(searchLimits.engineClock) - CLOCK_RESERVE) / HARD_CLOCK_SHARE;
    long long hard = static_cast<long long>(softTime) * HARD_LIMIT_FACTOR;
    if (hard > clockShare)
        hard = clockShare;
    return hard > softTime ? static_cast<int>(hard) : softTime;
}

int searchPosition(MoveList& line, int bookAllowed) {
    // A level plays the search it was calibrated with, the Default profile's, whatever the
    // profile in force; that profile comes back after the move.
    if (strengthLevel != 0 && searchProfile != DEFAULT_PROFILE) {
        int profile = searchProfile;
        setSearchProfile(DEFAULT_PROFILE);
        int score = searchPosition(line, bookAllowed);
        setSearchProfile(profile);
        return score;
    }
    if (searchLimits.xboardMode == 1 && searchLimits.xboardTiming == TIME_FROM_CLOCK &&
        !searchLimits.analyzing)
        searchLimits.searchTime = allotMoveTime();
    // Without the time manager the one limit is both: an iteration runs until it is reached.
    // With it the allotment from the clock (xboard's or UCI's) is the soft limit and the hard
    // one stops the search; a fixed time per move has no soft limit and is searched to its end.
    long long softTime = searchLimits.searchTime;
    bool fromClock =
        ((searchLimits.xboardMode == 1 && searchLimits.xboardTiming == TIME_FROM_CLOCK) ||
         searchLimits.uciClockTiming) &&
        !searchLimits.analyzing;
    if (searchSwitches.timeManager && fromClock)
        searchLimits.searchTime = hardMoveTime(searchLimits.searchTime);
    else
        softTime = NO_SOFT_LIMIT;

    if (bookAllowed == 1 && ownBook && searchLimits.searchTime > BOOK_MIN_TIME && bookAvailable) {
        line = probeBook(board.signature, 0);
        if (!line.empty())
            return 0;
    }
    if (strengthLevel == 0) {
        // Helpers search beside the main thread; a level keeps to one thread, as calibrated.
        searchLimits.moveNow = 0;
        startHelperThreads(searchThreads, searchAsHelper);
        int score = searchFromRoot(line, softTime);
        stopHelperThreads();
        takeDeeperHelperLine(line, score);
        return score;
    }
    // The level spends its share of the time; the setting itself is kept for the next move.
    // It keeps to one thread, as calibrated.
    helperNodes = 0;
    int fullTime = searchLimits.searchTime;
    searchLimits.searchTime = static_cast<int>(static_cast<long long>(searchLimits.searchTime) *
                                               strengthTimePercent / 100);
    int score = searchFromRoot(line, softTime * strengthTimePercent / 100);
    searchLimits.searchTime = fullTime;
    levelNodeLimit = 0;
    return score;
}

namespace {

// The search after the book: the table's line, the root moves, then iterative deepening (with
// the time manager none begun past half of softTime, in milliseconds).
int searchFromRoot(MoveList& line, long long softTime) {
    if (mainSearchThread && !searchLimits.pondering && searchLimits.postMode == 1 &&
        searchLimits.xboardMode == 0 && !xboardThinking && !searchLimits.uciMode) {
        std::printf("ply score knodes   t  knps best line\n");
        std::fflush(stdout);
    }
    nodeCount = 0;
    completedDepth = 0;
    if (mainSearchThread)
        searchLimits.moveNow = 0;
    // The opponent's move ends a ponder search on the engine's own time, so it is looked for
    // as often as a short search looks at its clock.
    // A UCI interface keeps its own clock and expects prompt answers to every line.
    bool shortTest = mainSearchThread &&
                     (searchLimits.uciMode || searchLimits.pondering ||
                      (!searchLimits.analyzing && searchLimits.searchTime < SHORT_SEARCH_TIME));
    stopTestMask = shortTest ? SHORT_STOP_TEST_INTERVAL - 1 : STOP_TEST_INTERVAL - 1;
    startStopwatch();

    int tableScore = 0;
    lineFromTable(line, tableScore);
    if (!line.empty() && !isRootMoveAllowed(line[0]))
        line.clear();
    int startDepth = 1;
    if (!line.empty()) {
        startDepth = line.size();
        // A UCI interface takes every line for one this search found: it sees a depth only once
        // searched.
        if (!searchLimits.uciMode)
            reportLine(line, startDepth, tableScore);
    }
    // At a level the node budget stops the search only once it has a move to play.
    levelNodeLimit =
        strengthLevel != 0 && !line.empty() ? static_cast<uint64_t>(strengthNodeBudget) : 0;

    rootMoveNumber = 0;
    generateRootMoves();
    if (rootMoves.size() == 1) {
        line.clear();
        line.push(rootMoves[0]);
        return 0;
    }
    if (strengthLevel != 0)
        drawRootMargins(rootMoves);

    iterationDepth = startDepth + helperDepthOffset;
    if (iterationDepth > searchLimits.maxDepth)
        return tableScore;
    if (multiPv > 1)
        return searchMultiPv(line, multiPv);
    return deepenWithWindows(line, softTime);
}

// What one pass over the root moves found: the score (alpha as it stands after the pass, beta
// after a cut), the move that raised alpha or cut, and the bound of the score (ALPHA when no
// move rose inside the window). failedHigh: a move reached a beta below the full window's top.
struct RootPass {
    int score;
    Move bestMove;
    int flag;
    bool failedHigh;
};

// One pass over the root moves at depth quarter plies with the window from alpha to beta: the
// first move with the whole window while the principal line is followed, the others with a
// zero window first. A move inside the window becomes line (shown: as the output shows it) and
// is reported; one at or above beta ends the pass, stored as a lower bound. Stops at once when
// moveNow is set.
RootPass searchRootMoves(MoveList& line, MoveList& shown, int depth, int alpha, int beta) {
    MoveList& childLine = plyLines[0];
    int side = board.sideToMove;
    RootPass pass{alpha, Move{0}, ALPHA, false};
    for (int i = 0; i < rootMoves.size(); ++i) {
        rootMoveNumber = i;
        makeMove(rootMoves, i);
        // A level's margin raises the move's score: the move is searched with the window
        // lowered by as much, so that close moves can overtake the best one.
        int margin = rootMargin(rootMoves[i]);
        int low = pass.score - margin;
        int high = beta - margin;
        int score;
        uint64_t nodesBefore = nodeCount;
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
        if (searchLimits.moveNow)
            return pass;
        Move move = rootMoves[i];
        if (score > pass.score && score >= beta) {
            if (isQuietMove(move))
                recordCutoff(move, 0, depth);
            storeHash(score, move, depth, BETA);
            pass.score = beta;
            pass.failedHigh = beta < INFINITE_SCORE;
            if (pass.failedHigh)
                pass.bestMove = move;
            return pass;
        }
        if (pass.score < score && score < beta) {
            line.clear();
            line.push(move);
            for (int j = 0; j < childLine.size(); ++j)
                line.push(childLine[j]);
            keepLegalPrefix(line);
            // Now, before other moves' searches overwrite the table's copy of the line.
            showLine(shown, line);
            pass.bestMove = move;
            pass.score = score;
            pass.flag = EXACT;
            // A reply answered at its first node (by the table or as a draw) searched nothing
            // at this depth: under UCI its line waits for the iteration's end.
            if (!searchLimits.uciMode || nodeCount - nodesBefore > 1)
                reportLine(shown, iterationDepth, score);
        }
    }
    return pass;
}

// Iterative deepening from iterationDepth on. The root's window is the full one, or with
// aspiration windows one around the last score, opened on the side where a pass fails before
// the iteration is searched again. With the time manager no iteration starts past half of
// softTime (milliseconds).
int deepenWithWindows(MoveList& line, long long softTime) {
    int windowLow = -INFINITE_SCORE;
    int windowHigh = INFINITE_SCORE;
    Move firstMove = line.empty() ? Move{0} : line[0];
    MoveList shown;
    showLine(shown, line);
    for (;;) {
        int depth = 4 * iterationDepth;
        if (mainSearchThread)
            mainIterationDepth.store(iterationDepth, std::memory_order_relaxed);
        nullMoveMade = 0;
        followPv = 1;
        orderMoves(0, rootMoves, firstMove);
        RootPass pass = searchRootMoves(line, shown, depth, windowLow, windowHigh);
        if (searchLimits.moveNow) {
            // Stopped before any line was found (input already waiting at the first node,
            // or the time spent in the first iteration): under an interface a move not
            // played is a game lost on time, so the root move ordered first is played.
            if (line.empty() && !searchLimits.pondering && searchLimits.xboardMode == 1)
                line.push(rootMoves[0]);
            return 0;
        }
        if (pass.failedHigh) {
            windowHigh = INFINITE_SCORE;
            firstMove = pass.bestMove;
            continue;
        }
        if (pass.flag == ALPHA && windowLow > -INFINITE_SCORE) {
            windowLow = -INFINITE_SCORE;
            continue;
        }
        int alpha = pass.score;
        storeHash(alpha, pass.bestMove, depth, pass.flag);
        completedDepth = iterationDepth;
        if (!mainSearchThread) {
            // A helper's line goes to the main thread, not into the table over the main line.
            offerHelperLine(line, alpha);
        } else if (!searchLimits.pondering) {
            printThinking(shown, iterationDepth, alpha);
            writeLineToTable(line, alpha);
        } else {
            printPonderThinking(shown, iterationDepth, alpha);
        }
        if (isMateScore(alpha) && isMateSettled(alpha))
            return alpha;
        if (strengthLevel != 0) {
            // The next iteration would cost several times as much: past half the budget it
            // is not begun, so that the level's depth does not hang on where the cut falls.
            if (nodeCount >= static_cast<uint64_t>(strengthNodeBudget / 2))
                return alpha;
            levelNodeLimit = static_cast<uint64_t>(strengthNodeBudget);
        }
        ++iterationDepth;
        if (!mainSearchThread) {
            int mainDepth = mainIterationDepth.load(std::memory_order_relaxed);
            iterationDepth = std::max(iterationDepth, mainDepth + helperDepthOffset);
        }
        if (iterationDepth > searchLimits.maxDepth)
            return alpha;
        // Past half the soft limit the next iteration, which takes longer than all before it,
        // would not finish.
        if (searchSwitches.timeManager && !searchLimits.pondering && !searchLimits.analyzing &&
            2LL * elapsedTime() > softTime)
            return alpha;
        if (searchSwitches.aspirationWindows && iterationDepth >= ASPIRATION_MIN_DEPTH &&
            alpha < MATE_BOUND && alpha > -MATE_BOUND) {
            windowLow = alpha - ASPIRATION_WINDOW;
            windowHigh = alpha + ASPIRATION_WINDOW;
        }
        firstMove = line.empty() ? Move{0} : line[0];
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
    searchLimits.pondering = 1;
    int savedDepth = searchLimits.maxDepth;
    searchLimits.maxDepth = PONDER_DEPTH;
    searchPosition(line, 0);
    searchLimits.pondering = 0;
    searchLimits.maxDepth = savedDepth;
    if (replyMade)
        unmakeMove(expected, 0);
}

bool analysisSearch(MoveList& line) {
    searchLimits.analyzing = 1;
    searchPosition(line, 0);
    searchLimits.analyzing = 0;
    rootMoveNumber = rootMoves.size();
    return searchLimits.moveNow == 0;
}

void printThinking(const MoveList& line, int depth, int score) {
    printThinkingLine(line, depth, score, false);
}

void printPonderThinking(const MoveList& line, int depth, int score) {
    printThinkingLine(line, depth, score, true);
}
