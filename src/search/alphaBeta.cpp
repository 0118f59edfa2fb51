// The full-width alpha-beta search below the root and the draw test by rule.
#include "search/alphaBeta.h"

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "commands/state.h"
#include "search/clock.h"
#include "search/moveOrder.h"
#include "search/quiesce.h"
#include "search/state.h"
#include "search/transTable.h"

namespace {

constexpr int NULL_MOVE_REDUCTION = 12;
// More piece units than a lone queen: zugzwang is then rare enough for the null move.
constexpr int NULL_MOVE_MIN_UNITS = 9;

const BitBoard& kingOf(int side) {
    return side == WHITE_SIDE ? board.whiteKing : board.blackKing;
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
    HashEntry& slot = currentHashSlot();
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
        if (moveNow)
            return 0;
        storeHashAt(slot, score, Move{0}, depth, EXACT);
        return score;
    }

    // Storage is per ply; no legal path reaches the end, but a runaway line must not either.
    if (ply >= MAX_PLY - 1)
        return quiesce(side, ply, 0, alpha, beta);

    MoveList& childLine = plyLines[ply];
    int them = side ^ 1;

    // 4. Null move: never twice in a row, on the principal line, in check or with little
    // material, where zugzwang makes passing a false lower bound.
    if (nullMoveMade) {
        nullMoveMade = 0;
    } else {
        int units = side == WHITE_SIDE ? board.whitePieceUnits : board.blackPieceUnits;
        if (units > NULL_MOVE_MIN_UNITS && !followPv && !isAttacked(them, kingOf(side))) {
            board.signature ^= sideKey;
            nullMoveMade = 1;
            board.sideToMove ^= 1;
            childLine.clear();
            int score =
                -alphaBeta(them, ply + 1, depth - NULL_MOVE_REDUCTION, -beta, -beta + 1, childLine);
            board.sideToMove ^= 1;
            board.signature ^= sideKey;
            if (moveNow)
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
        int extension = mayExtend && isAttacked(side, kingOf(them)) ? 1 : 0;
        int childDepth = depth - 4 + extension;
        int score;
        childLine.clear();
        if (!alphaRaised) {
            score = -alphaBeta(them, ply + 1, childDepth, -beta, -alpha, childLine);
        } else {
            score = -alphaBeta(them, ply + 1, childDepth, -alpha - 1, -alpha, childLine);
            if (score > alpha && score < beta) {
                childLine.clear();
                score = -alphaBeta(them, ply + 1, childDepth, -beta, -alpha, childLine);
            }
        }
        unmakeMove(moves, i);
        if (moveNow)
            return 0;
        legalSeen = true;
        if (score > alpha) {
            Move move = moves[i];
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
