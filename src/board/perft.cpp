// Leaf counting over the legal move tree, one reused move list per ply.
#include "board/perft.h"

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"

namespace {

// The side that just moved left its king attacked.
inline bool moverInCheck() {
    if (board.sideToMove == BLACK_SIDE)
        return isAttacked(BLACK_SIDE, board.whiteKing);
    return isAttacked(WHITE_SIDE, board.blackKing);
}

inline BitBoard targetsOfSideToMove() {
    return board.sideToMove == WHITE_SIDE ? ~board.whitePieces : ~board.blackPieces;
}

uint64_t countLeaves(int depth, MoveList* lists) {
    MoveList& list = lists[0];
    MoveGenerator(board.sideToMove, targetsOfSideToMove(), list);
    uint64_t leaves = 0;
    int moves = list.size();
    if (depth == 1) {
        // The last ply is counted by making each move and testing the king, nothing more.
        for (int i = 0; i < moves; ++i) {
            makeMove(list, i);
            leaves += moverInCheck() ? 0 : 1;
            unmakeMove(list, i);
        }
        return leaves;
    }
    for (int i = 0; i < moves; ++i) {
        makeMove(list, i);
        if (!moverInCheck())
            leaves += countLeaves(depth - 1, lists + 1);
        unmakeMove(list, i);
    }
    return leaves;
}

} // namespace

uint64_t perft(int depth) {
    if (depth <= 0)
        return 1;
    if (depth > MAX_PERFT_DEPTH)
        depth = MAX_PERFT_DEPTH;
    MoveList lists[MAX_PERFT_DEPTH];
    return countLeaves(depth, lists);
}

void perftDivide(int depth, MoveList& moves, std::vector<uint64_t>& counts) {
    if (depth > MAX_PERFT_DEPTH)
        depth = MAX_PERFT_DEPTH;
    generateLegalMoves(moves);
    MoveList lists[MAX_PERFT_DEPTH];
    counts.assign(moves.size(), 0);
    for (int i = 0; i < moves.size(); ++i) {
        makeMove(moves, i);
        counts[i] = depth <= 1 ? 1 : countLeaves(depth - 1, lists);
        unmakeMove(moves, i);
    }
}
