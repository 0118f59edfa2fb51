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

// Whether the side to move may play move without leaving its king attacked, decided without
// playing it: only the occupancy, the captured man and the king's square bear on the answer,
// so those alone are changed for the test and put back. Castling, whose squares the generator
// has tested already, is played in full.
bool isLegalLastPly(const MoveList& list, int index) {
    Move move = list[index];
    int us = board.sideToMove;
    int from = move.from(), to = move.to();
    int captured = move.captured(), promotion = move.promotion();
    if ((promotion & 7) == KING) {
        makeMove(list, index);
        bool legal = !moverInCheck();
        unmakeMove(list, index);
        return legal;
    }
    int victimSquare = (promotion & 7) == PAWN ? (us == WHITE_SIDE ? to - 8 : to + 8) : to;
    const BitBoard occupied[4] = {board.occupiedSquares000, board.occupiedSquares045,
                                  board.occupiedSquares090, board.occupiedSquares315};
    auto toggle = [](int sq) {
        board.occupiedSquares000 ^= squareBit[sq];
        board.occupiedSquares045 ^= rotatedBit045[sq];
        board.occupiedSquares090 ^= rotatedBit090[sq];
        board.occupiedSquares315 ^= rotatedBit315[sq];
    };
    toggle(from);
    if (captured == EMPTY || victimSquare != to)
        toggle(to);
    if (captured != EMPTY) {
        if (victimSquare != to)
            toggle(victimSquare);
        board.*PIECE_BITBOARD[captured] ^= squareBit[victimSquare];
    }
    BitBoard king = (move.piece() & 7) == KING ? squareBit[to]
                    : us == WHITE_SIDE         ? board.whiteKing
                                               : board.blackKing;
    bool legal = !isAttacked(us ^ 1, king);
    board.occupiedSquares000 = occupied[0];
    board.occupiedSquares045 = occupied[1];
    board.occupiedSquares090 = occupied[2];
    board.occupiedSquares315 = occupied[3];
    if (captured != EMPTY)
        board.*PIECE_BITBOARD[captured] ^= squareBit[victimSquare];
    return legal;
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
        // The last ply is counted by testing each move's legality, without playing it.
        for (int i = 0; i < moves; ++i)
            leaves += isLegalLastPly(list, i) ? 1 : 0;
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
