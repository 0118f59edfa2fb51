// The quiescence search at and below the horizon.
#include "search/quiesce.h"

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "search/alphaBeta.h"
#include "search/clock.h"
#include "search/exchange.h"
#include "search/moveOrder.h"
#include "search/state.h"
#include "search/transTable.h"

namespace {

// Delta pruning's allowance for what a capture may gain besides the piece taken.
constexpr int DELTA_MARGIN = 200;

// Appends the promotions of side's pawns on their seventh rank, lowest pawn first, each target
// square in square order, four pieces per square from queen down to knight. The generator's
// captures already hold the capturing promotions; these come a second time on purpose.
void appendPromotions(int side, MoveList& list) {
    BitBoard empty = ~board.occupiedSquares000;
    int colour = side == WHITE_SIDE ? WHITE : BLACK;
    BitBoard pawns =
        side == WHITE_SIDE ? board.whitePawns & rankMask[7] : board.blackPawns & rankMask[2];
    BitBoard enemies = side == WHITE_SIDE ? board.blackPieces : board.whitePieces;
    const int promotions[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
    while (pawns) {
        int from = firstOne(pawns);
        pawns ^= squareBit[from];
        BitBoard targets =
            side == WHITE_SIDE
                ? (WHITE_PAWN_ATTACKS[from] & enemies) | (WHITE_PAWN_MOVES[from] & empty)
                : (BLACK_PAWN_ATTACKS[from] & enemies) | (BLACK_PAWN_MOVES[from] & empty);
        while (targets) {
            int to = firstOne(targets);
            targets ^= squareBit[to];
            for (int piece : promotions)
                list.push(
                    makeMoveValue(from, to, PAWN | colour, board.squares[to], piece | colour));
        }
    }
}

} // namespace

int quiesce(int side, int ply, int depth, int alpha, int beta) {
    countNode();

    // Every exit stores: let the slot arrive while the evaluation runs.
    HashSlot& slot = currentHashSlot();
    __builtin_prefetch(&slot, 1);
    int standPat = evaluate();
    if (standPat > alpha) {
        alpha = standPat;
        if (standPat >= beta) {
            storeHashAt(slot, standPat, Move{0}, depth, BETA);
            return beta;
        }
    }
    // Storage is per ply; captures run out long before, but a runaway line must not overrun.
    if (ply >= MAX_PLY - 1)
        return alpha;

    MoveList& moves = plyMoves[ply];
    int them = side ^ 1;
    MoveGenerator(side, side == WHITE_SIDE ? board.blackPieces : board.whitePieces, moves);
    appendPromotions(side, moves);
    orderCaptures(moves);

    const BitBoard& ownKing = side == WHITE_SIDE ? board.whiteKing : board.blackKing;
    Move bestMove{0};
    int flag = ALPHA;
    for (int i = 0; i < moves.size(); ++i) {
        if (searchSwitches.exchangeEvaluation && isLosingCapture(moves[i]))
            continue;
        // Delta pruning: a capture that cannot lift the stand-pat value to alpha even with a
        // margin for position is not searched (promotions always are).
        if (searchSwitches.deltaPruning && !isRealPromotion(moves[i]) &&
            standPat + orderingValue[moves[i].captured()] + DELTA_MARGIN <= alpha)
            continue;
        makeMove(moves, i);
        if (isAttacked(them, ownKing)) {
            unmakeMove(moves, i);
            continue;
        }
        int score = -quiesce(them, ply + 1, depth - 4, -beta, -alpha);
        unmakeMove(moves, i);
        if (searchLimits.moveNow)
            return 0;
        if (score > alpha) {
            if (score >= beta) {
                storeHashAt(slot, score, moves[i], depth, BETA);
                return beta;
            }
            alpha = score;
            bestMove = moves[i];
            flag = EXACT;
        }
    }
    storeHashAt(slot, alpha, bestMove, depth, flag);
    return alpha;
}
