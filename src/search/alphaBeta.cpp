// The full-width alpha-beta search below the root and the draw test by rule.
#include "search/alphaBeta.h"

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
// Late move reductions: from this depth and this many legal moves searched before, one ply;
// two plies for the moves after LMR_DEEP_MOVES at twice the depth.
constexpr int LMR_MIN_DEPTH = 3 * 4;
constexpr int LMR_MIN_MOVES = 3;
constexpr int LMR_DEEP_MOVES = 8;
// The adaptive null move: one ply more reduction per NULL_DEPTH_STEP plies of depth and per
// NULL_MARGIN_STEP centipawns of static value above beta, the latter at most NULL_MARGIN_MAX.
constexpr int NULL_DEPTH_STEP = 4;
constexpr int NULL_MARGIN_STEP = 200;
constexpr int NULL_MARGIN_MAX = 2;

const BitBoard& kingOf(int side) {
    return side == WHITE_SIDE ? board.whiteKing : board.blackKing;
}

bool isKiller(Move move, int ply) {
    return ply < KILLER_PLIES && (sameMove(move, killer1[ply]) || sameMove(move, killer2[ply]));
}

void copyLine(MoveList& line, Move first, const MoveList& rest) {
    line.clear();
    line.push(first);
    for (int i = 0; i < rest.size(); ++i)
        line.push(rest[i]);
}

} // namespace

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
    Move hashMove{0};
    HashEntry entry;
    if (probeHashAt(slot, entry)) {
        if (depth <= entry.depth) {
            int flag = entry.flag();
            if (flag == EXACT && entry.move() != 0) {
                line.clear();
                line.push(Move{entry.move()});
                return entry.score;
            }
            if (flag == ALPHA && entry.score <= alpha)
                return alpha;
            if (flag == BETA && entry.score >= beta)
                return beta;
        }
        hashMove = Move{entry.move()};
    }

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

    MoveList& childLine = plyLines[ply];
    int them = side ^ 1;

    // Near the leaves of a null-window node, the static value decides: far above beta the
    // node cuts at once (reverse futility); far below alpha its quiet moves are not searched.
    bool pruneOrReduce = searchSwitches.futilityPruning || searchSwitches.lateMoveReductions;
    bool inCheck = pruneOrReduce && isAttacked(them, kingOf(side));
    bool futile = false;
    bool nullWindow = beta - alpha == 1;
    bool staticKnown = false;
    int staticValue = 0;
    int reverseDepth =
        searchSwitches.deepReverseFutility ? DEEP_REVERSE_FUTILITY_DEPTH : FUTILITY_DEPTH;
    if (searchSwitches.futilityPruning && nullWindow && !inCheck && !followPv &&
        depth <= reverseDepth && beta < MATE_BOUND && beta > -MATE_BOUND) {
        int plies = (depth + 3) / 4;
        staticValue = evaluate();
        staticKnown = true;
        if (staticValue - REVERSE_FUTILITY_MARGIN * plies >= beta) {
            nullMoveMade = 0;
            return beta;
        }
        futile = depth <= FUTILITY_DEPTH && staticValue + FUTILITY_MARGIN * plies <= alpha;
    }

    // 4. Null move: never twice in a row, on the principal line, in check or with little
    // material, where zugzwang makes passing a false lower bound.
    if (nullMoveMade) {
        nullMoveMade = 0;
    } else {
        int units = side == WHITE_SIDE ? board.whitePieceUnits : board.blackPieceUnits;
        bool tryNull = units > NULL_MOVE_MIN_UNITS && !followPv && !isAttacked(them, kingOf(side));
        int reduction = NULL_MOVE_REDUCTION;
        if (tryNull && searchSwitches.adaptiveNullMove) {
            // Passing helps only where the side is already above beta.
            if (!staticKnown) {
                staticValue = evaluate();
                staticKnown = true;
            }
            tryNull = staticValue >= beta && beta < MATE_BOUND && beta > -MATE_BOUND;
            int margin = (staticValue - beta) / NULL_MARGIN_STEP;
            reduction += 4 * (depth / (4 * NULL_DEPTH_STEP)) +
                         4 * (margin < NULL_MARGIN_MAX ? margin : NULL_MARGIN_MAX);
        }
        if (tryNull) {
            board.signature ^= sideKey;
            nullMoveMade = 1;
            board.sideToMove ^= 1;
            childLine.clear();
            int score = -alphaBeta(them, ply + 1, depth - reduction, -beta, -beta + 1, childLine);
            board.sideToMove ^= 1;
            board.signature ^= sideKey;
            if (searchLimits.moveNow)
                return 0;
            if (score >= beta) {
                storeHashAt(slot, score, Move{0}, depth, BETA);
                return beta;
            }
        }
    }

    // 5. Generation and ordering.
    MoveList& moves = plyMoves[ply];
    BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveGenerator(side, ~own, moves);
    orderMoves(ply, moves, hashMove);

    Move bestMove{0};
    int flag = ALPHA;
    bool legalSeen = false;
    bool alphaRaised = false;
    bool mayExtend = ply <= 2 * iterationDepth;
    int legalCount = 0;
    // 6. The moves: illegal ones skipped, checks extended near the root, a full window until
    // alpha rises and null windows with a re-search after it.
    for (int i = 0; i < moves.size(); ++i) {
        makeMove(moves, i);
        // The child probes its slot first thing: let it arrive during the legality test.
        prefetchHash();
        if (isAttacked(them, kingOf(side))) {
            unmakeMove(moves, i);
            continue;
        }
        Move move = moves[i];
        bool givesCheck = (mayExtend || pruneOrReduce) && isAttacked(side, kingOf(them));
        int extension = mayExtend && givesCheck ? 1 : 0;
        int childDepth = depth - 4 + extension;
        bool quiet = pruneOrReduce && !inCheck && !givesCheck && isQuietMove(move);
        if (futile && quiet && legalCount > 0) {
            unmakeMove(moves, i);
            continue;
        }
        int reduction = 0;
        if (searchSwitches.lateMoveReductions && quiet && depth >= LMR_MIN_DEPTH &&
            legalCount >= LMR_MIN_MOVES && !isKiller(move, ply))
            reduction = legalCount >= LMR_DEEP_MOVES && depth >= 2 * LMR_MIN_DEPTH ? 8 : 4;
        ++legalCount;
        int score = 0;
        childLine.clear();
        // A reduced search that stays at or below alpha settles the move; one that rises is
        // searched again at the full depth.
        bool settled = false;
        if (reduction > 0) {
            score =
                -alphaBeta(them, ply + 1, childDepth - reduction, -alpha - 1, -alpha, childLine);
            settled = score <= alpha;
        }
        if (settled) {
            // The reduced search's bound stands.
        } else if (!alphaRaised) {
            score = -alphaBeta(them, ply + 1, childDepth, -beta, -alpha, childLine);
        } else {
            score = -alphaBeta(them, ply + 1, childDepth, -alpha - 1, -alpha, childLine);
            if (score > alpha && score < beta) {
                childLine.clear();
                score = -alphaBeta(them, ply + 1, childDepth, -beta, -alpha, childLine);
            }
        }
        unmakeMove(moves, i);
        if (searchLimits.moveNow)
            return 0;
        legalSeen = true;
        if (score > alpha) {
            if (score >= beta) {
                if (isQuietMove(move))
                    recordCutoff(move, ply, depth);
                storeHashAt(slot, score, move, depth, BETA);
                return beta;
            }
            bestMove = move;
            copyLine(line, move, childLine);
            alpha = score;
            flag = EXACT;
            alphaRaised = true;
        }
    }

    // 7. No legal move: mate or stalemate. Otherwise the result is stored with its bound.
    if (!legalSeen) {
        int score = isAttacked(them, kingOf(side)) ? ply - MATE_SCORE : 0;
        storeHashAt(slot, score, Move{0}, depth, EXACT);
        return score;
    }
    storeHashAt(slot, alpha, bestMove, depth, flag);
    return alpha;
}
