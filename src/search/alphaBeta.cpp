// The full-width alpha-beta search below the root and the draw test by rule.
#include "search/alphaBeta.h"

#include <algorithm>
#include <cmath>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "search/clock.h"
#include "search/moveOrder.h"
#include "search/quiesce.h"
#include "search/state.h"
#include "search/transTable.h"

namespace {

constexpr int NULL_MOVE_REDUCTION = 12;
// More piece units than a lone queen: zugzwang is then rare enough for the null move.
constexpr int NULL_MOVE_MIN_UNITS = 9;

// The stronger profile's switches (search/state.h SearchSwitches) and their constants.
// Futility: nodes with at most this many quarter plies left, margins per ply left.
constexpr int FUTILITY_DEPTH = 3 * 4;
constexpr int FUTILITY_MARGIN = 120;
constexpr int REVERSE_FUTILITY_MARGIN = 90;
// The deeper reverse futility cut: up to this many quarter plies from the leaves.
constexpr int DEEP_REVERSE_FUTILITY_DEPTH = 6 * 4;
// Mate scores lie beyond this bound; pruning by static margins never touches them.
constexpr int MATE_BOUND = 9000;
// The adaptive null move: one ply more reduction per NULL_DEPTH_STEP plies of depth and per
// NULL_MARGIN_STEP centipawns of static value above beta, the latter at most NULL_MARGIN_MAX.
constexpr int NULL_DEPTH_STEP = 4;
constexpr int NULL_MARGIN_STEP = 200;
constexpr int NULL_MARGIN_MAX = 2;
// Late move reductions from the table: log(depth) * log(move number) / REDUCTION_DIVISOR plies
// rounded to whole plies, from REDUCTION_MIN_DEPTH on and never for the first move. The
// history, read on the bounded scale that historyGravity keeps (the Strong profile has both),
// takes a ply off from REDUCTION_GOOD_HISTORY on and adds one below 0, where the move failed
// more often than it cut.
constexpr double REDUCTION_DIVISOR = 2.25;
constexpr int REDUCTION_MIN_DEPTH = 3 * 4;
constexpr int REDUCTION_GOOD_HISTORY = HISTORY_MAX / 4;
// Moves a node remembers as searched before a cut-off, for the history tables' malus; those
// after are left out.
constexpr int MAX_TRIED_MOVES = 64;

const BitBoard& kingOf(int side) {
    return side == WHITE_SIDE ? board.whiteKing : board.blackKing;
}

bool isKiller(Move move, int ply) {
    return ply < KILLER_PLIES && (sameMove(move, killer1[ply]) || sameMove(move, killer2[ply]));
}

// A bound at or beyond MATE_BOUND, which no static margin reaches.
bool reachesMateBound(int score) {
    return score >= MATE_BOUND || score <= -MATE_BOUND;
}

void copyLine(MoveList& line, Move first, const MoveList& rest) {
    line.clear();
    line.push(first);
    for (int i = 0; i < rest.size(); ++i)
        line.push(rest[i]);
}

// The table's verdict on the node: true with score set when an entry deep enough answers it
// (EXACT with a move, which becomes line) or cuts it (a bound outside the window). entry is
// the position's entry, all zero when the slot holds none.
bool probeTable(const HashSlot& slot, int depth, int alpha, int beta, MoveList& line,
                HashEntry& entry, int& score) {
    if (!probeHashAt(slot, entry)) {
        entry = HashEntry{};
        return false;
    }
    if (depth <= entry.depth) {
        int flag = entry.flag();
        if (flag == EXACT && entry.move() != 0) {
            line.clear();
            line.push(Move{entry.move()});
            score = entry.score;
            return true;
        }
        if (flag == ALPHA && entry.score <= alpha) {
            score = alpha;
            return true;
        }
        if (flag == BETA && entry.score >= beta) {
            score = beta;
            return true;
        }
    }
    return false;
}

// What a node learns once and its pruning shares: whether the side to move is in check, and
// the static value, evaluated on first use only.
struct NodeFacts {
    bool inCheck;
    bool staticKnown;
    int staticValue;
};

int staticValueOf(NodeFacts& node) {
    if (!node.staticKnown) {
        node.staticValue = evaluate();
        node.staticKnown = true;
    }
    return node.staticValue;
}

// Whether the static value may judge the node: a null window, no check, off the principal
// line, and beta no mate score, which no static margin can reach.
bool isStaticallyJudged(const NodeFacts& node, int alpha, int beta) {
    return beta - alpha == 1 && !node.inCheck && !followPv && !reachesMateBound(beta);
}

// Reverse futility: near the leaves, a static value far above beta cuts the node at once.
bool reverseFutility(NodeFacts& node, int depth, int beta) {
    int reach = searchSwitches.deepReverseFutility ? DEEP_REVERSE_FUTILITY_DEPTH : FUTILITY_DEPTH;
    if (depth > reach)
        return false;
    int plies = (depth + 3) / 4;
    return staticValueOf(node) - REVERSE_FUTILITY_MARGIN * plies >= beta;
}

// Futility: near the leaves, a static value far below alpha leaves the quiet moves after the
// first one unsearched.
bool isFutile(NodeFacts& node, int depth, int alpha) {
    if (depth > FUTILITY_DEPTH)
        return false;
    int plies = (depth + 3) / 4;
    return staticValueOf(node) + FUTILITY_MARGIN * plies <= alpha;
}

// The adaptive null move: passing helps only where the side is already above beta; the
// reduction grows with the depth and the margin. 0 where the node does not pass.
int adaptiveNullReduction(NodeFacts& node, int depth, int beta) {
    int staticValue = staticValueOf(node);
    if (staticValue < beta || reachesMateBound(beta))
        return 0;
    int margin = (staticValue - beta) / NULL_MARGIN_STEP;
    return NULL_MOVE_REDUCTION + 4 * (depth / (4 * NULL_DEPTH_STEP)) +
           4 * (margin < NULL_MARGIN_MAX ? margin : NULL_MARGIN_MAX);
}

// The null move's reduction in quarter plies, or 0 where the side may not pass: on the
// principal line, in check or with little material, where zugzwang makes passing a false
// lower bound.
int nullMoveReduction(NodeFacts& node, int side, int depth, int beta) {
    int units = side == WHITE_SIDE ? board.whitePieceUnits : board.blackPieceUnits;
    if (units <= NULL_MOVE_MIN_UNITS || followPv || node.inCheck)
        return 0;
    if (searchSwitches.adaptiveNullMove)
        return adaptiveNullReduction(node, depth, beta);
    return NULL_MOVE_REDUCTION;
}

// Passes the move and searches the reply reduction quarter plies shallower with a null window
// at beta. True when the node ends: the pass held beta (stored as a lower bound) or the search
// was stopped (moveNow).
bool tryNullMove(HashSlot& slot, int side, int ply, int depth, int beta, int reduction) {
    MoveList& childLine = plyLines[ply];
    board.signature ^= sideKey;
    nullMoveMade = 1;
    board.sideToMove ^= 1;
    childLine.clear();
    int score = -alphaBeta(side ^ 1, ply + 1, depth - reduction, -beta, -beta + 1, childLine);
    board.sideToMove ^= 1;
    board.signature ^= sideKey;
    if (searchLimits.moveNow)
        return true;
    if (score < beta)
        return false;
    storeHashAt(slot, score, Move{0}, depth, BETA);
    return true;
}

// Records the node's static value for its grandchildren and tells whether the side is
// improving: its static value at least the one two plies up. A node in check, or one with no
// value two plies up, counts as improving.
bool noteStaticValue(NodeFacts& node, int ply) {
    int value = node.inCheck ? NO_STATIC_VALUE : staticValueOf(node);
    plyStaticValues[ply] = value;
    // The root (ply 0) records nothing, so the first value to compare with is at ply 1.
    if (node.inCheck || ply < 3)
        return true;
    int earlier = plyStaticValues[ply - 2];
    return earlier == NO_STATIC_VALUE || value >= earlier;
}

// The table's reduction in quarter plies of a quiet move after movesBefore legal ones, which
// searched with childDepth would leave at least one ply before the quiescence search.
int tableReduction(Move move, int ply, int depth, int childDepth, int movesBefore, bool pvNode,
                   bool checks, bool improving) {
    if (depth < REDUCTION_MIN_DEPTH || movesBefore < 1)
        return 0;
    int plies = std::min(depth / 4, REDUCTION_TABLE_SIZE - 1);
    int number = std::min(movesBefore + 1, REDUCTION_TABLE_SIZE - 1);
    int reduction = REDUCTION_TABLE[plies][number];
    reduction -= 4 * (pvNode + checks + isKiller(move, ply));
    reduction += improving ? 0 : 4;
    int history = historyTable[move.from()][move.to()];
    if (history >= REDUCTION_GOOD_HISTORY)
        reduction -= 4;
    else if (history < 0)
        reduction += 4;
    return std::max(0, std::min(reduction, childDepth - 4));
}

// Searches the move just made for the opponent (them) with childDepth quarter plies left. A
// reduced search that stays at or below alpha settles the move; one that rises is searched
// again at the full depth, with the full window until alpha has risen and after that with a
// null window, widened when the score falls inside.
int searchMove(int them, int ply, int childDepth, int reduction, int alpha, int beta,
               bool alphaRaised, MoveList& childLine) {
    if (reduction > 0) {
        int score =
            -alphaBeta(them, ply + 1, childDepth - reduction, -alpha - 1, -alpha, childLine);
        if (score <= alpha)
            return score;
    }
    if (!alphaRaised)
        return -alphaBeta(them, ply + 1, childDepth, -beta, -alpha, childLine);
    int score = -alphaBeta(them, ply + 1, childDepth, -alpha - 1, -alpha, childLine);
    if (score > alpha && score < beta) {
        childLine.clear();
        score = -alphaBeta(them, ply + 1, childDepth, -beta, -alpha, childLine);
    }
    return score;
}

} // namespace

void initReductionTable() {
    for (int plies = 0; plies < REDUCTION_TABLE_SIZE; ++plies)
        for (int number = 0; number < REDUCTION_TABLE_SIZE; ++number)
            REDUCTION_TABLE[plies][number] =
                plies < 1 || number < 1
                    ? 0
                    : 4 * static_cast<int>(
                              std::lround(std::log(plies) * std::log(number) / REDUCTION_DIVISOR));
}

bool isDrawByRule() {
    repetitionCount = 0;
    reversibleCount = 0;
    uint64_t current = board.signature;
    int index = plyCount - 1;
    // A capture or pawn move makes every earlier position unreachable, so the scan stops at
    // the last irreversible move (whose resulting position still counts).
    while (index >= 0 && reversibleHistory[index] == 1) {
        ++reversibleCount;
        if (signatureHistory[index] == current)
            ++repetitionCount;
        --index;
    }
    if (index >= 0 && signatureHistory[index] == current)
        ++repetitionCount;
    return repetitionCount > 2 || reversibleCount > 100;
}

int alphaBeta(int side, int ply, int depth, int alpha, int beta, MoveList& line) {
    countNode();

    // 1. Draw by repetition or the reversible-move rule.
    // Every store of this node is made while the board shows the node's own position.
    HashSlot& slot = currentHashSlot();
    if (isDrawByRule()) {
        storeHashAt(slot, DRAW_SCORE, Move{0}, depth, EXACT);
        return DRAW_SCORE;
    }

    // 2. Table probe: a deep enough entry answers or cuts; any entry gives the move tried first.
    HashEntry entry{};
    int tableScore = 0;
    if (probeTable(slot, depth, alpha, beta, line, entry, tableScore))
        return tableScore;
    Move hashMove{entry.move()};

    // 3. Horizon: the quiescence search takes over.
    if (depth < 1) {
        followPv = 0;
        line.clear();
        int score = quiesce(side, ply, depth, alpha, beta);
        if (searchLimits.moveNow)
            return 0;
        storeHashAt(slot, score, Move{0}, depth, EXACT);
        return score;
    }

    // Storage is per ply; no legal path reaches the end, but a runaway line must not either.
    if (ply >= MAX_PLY - 1)
        return quiesce(side, ply, 0, alpha, beta);

    int them = side ^ 1;
    NodeFacts node{isAttacked(them, kingOf(side)) != 0, false, 0};
    bool improving = true;
    if (searchSwitches.reductionTable)
        improving = noteStaticValue(node, ply);

    // 4. Near the leaves of a null-window node the static value decides.
    bool futile = false;
    if (searchSwitches.futilityPruning && isStaticallyJudged(node, alpha, beta)) {
        if (reverseFutility(node, depth, beta)) {
            nullMoveMade = 0;
            return beta;
        }
        futile = isFutile(node, depth, alpha);
    }

    // 5. Null move, never twice in a row.
    if (nullMoveMade) {
        nullMoveMade = 0;
    } else if (int reduction = nullMoveReduction(node, side, depth, beta);
               reduction > 0 && tryNullMove(slot, side, ply, depth, beta, reduction)) {
        return searchLimits.moveNow ? 0 : beta;
    }

    // 6. Generation and ordering.
    MoveList& moves = plyMoves[ply];
    BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveGenerator(side, ~own, moves);
    orderMoves(ply, moves, hashMove);

    MoveList& childLine = plyLines[ply];
    Move bestMove{0};
    int flag = ALPHA;
    bool alphaRaised = false;
    bool pvNode = beta - alpha > 1;
    bool mayExtend = ply <= 2 * iterationDepth;
    // Only futility and the reductions ask whether a move gives check.
    bool weighCheck = futile || searchSwitches.reductionTable;
    int legalCount = 0;
    Move tried[MAX_TRIED_MOVES];
    int triedCount = 0;
    // 7. The moves: illegal ones skipped, checks extended near the root.
    for (int i = 0; i < moves.size(); ++i) {
        makeMove(moves, i);
        // The child probes its slot first thing: let it arrive during the legality test.
        prefetchHash();
        if (isAttacked(them, kingOf(side))) {
            unmakeMove(moves, i);
            continue;
        }
        Move move = moves[i];
        bool givesCheck = (mayExtend || weighCheck) && isAttacked(side, kingOf(them));
        int extension = mayExtend && givesCheck ? 1 : 0;
        bool quiet = isQuietMove(move);
        // Futility skips quiet moves after the first, never a check (nor, by its own rule, a
        // move out of check).
        if (futile && quiet && !givesCheck && legalCount > 0) {
            unmakeMove(moves, i);
            continue;
        }
        int reduction = 0;
        if (searchSwitches.reductionTable && quiet)
            reduction = tableReduction(move, ply, depth, depth - 4 + extension, legalCount, pvNode,
                                       node.inCheck || givesCheck, improving);
        ++legalCount;
        childLine.clear();
        int score = searchMove(them, ply, depth - 4 + extension, reduction, alpha, beta,
                               alphaRaised, childLine);
        unmakeMove(moves, i);
        if (searchLimits.moveNow)
            return 0;
        if (score > alpha) {
            if (score >= beta) {
                recordNodeCutoff(move, ply, depth, tried, triedCount);
                storeHashAt(slot, score, move, depth, BETA);
                return beta;
            }
            bestMove = move;
            copyLine(line, move, childLine);
            alpha = score;
            flag = EXACT;
            alphaRaised = true;
        }
        if (triedCount < MAX_TRIED_MOVES)
            tried[triedCount++] = move;
    }

    // 8. No legal move: mate or stalemate. Otherwise the result is stored with its bound.
    if (legalCount == 0) {
        int score = node.inCheck ? ply - MATE_SCORE : 0;
        storeHashAt(slot, score, Move{0}, depth, EXACT);
        return score;
    }
    storeHashAt(slot, alpha, bestMove, depth, flag);
    return alpha;
}
