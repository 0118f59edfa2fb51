// Whether a side attacks a set of squares, under the current occupancy.
#include "board/attack.h"

int isAttacked(int side, const BitBoard& squares) {
    BitBoard targets = squares;
    if (targets == 0)
        return 0;
    BitBoard rooksQueens, bishopsQueens, knights, pawns, king;
    const BitBoard* pawnReach;
    if (side == WHITE_SIDE) {
        rooksQueens = board.whiteRooks | board.whiteQueens;
        bishopsQueens = board.whiteBishops | board.whiteQueens;
        knights = board.whiteKnights;
        pawns = board.whitePawns;
        king = board.whiteKing;
        // A white pawn attacks q when q is a capture target of it, that is when the pawn
        // stands on a square a black pawn on q would capture.
        pawnReach = BLACK_PAWN_ATTACKS;
    } else {
        rooksQueens = board.blackRooks | board.blackQueens;
        bishopsQueens = board.blackBishops | board.blackQueens;
        knights = board.blackKnights;
        pawns = board.blackPawns;
        king = board.blackKing;
        pawnReach = WHITE_PAWN_ATTACKS;
    }
    while (targets) {
        int q = lowestMember(targets);
        // The look-ups of a slider kind are skipped when the side has none of that kind.
        if (rooksQueens && ((rankAttacks(q) | fileAttacks(q)) & rooksQueens))
            return 1;
        if (bishopsQueens && ((diagA8H1Attacks(q) | diagA1H8Attacks(q)) & bishopsQueens))
            return 1;
        if ((KNIGHT_ATTACKS[q] & knights) | (pawnReach[q] & pawns) | (KING_ATTACKS[q] & king))
            return 1;
        targets ^= squareBit[q];
    }
    return 0;
}

int isInCheck() {
    if (board.sideToMove == WHITE_SIDE)
        return isAttacked(BLACK_SIDE, board.whiteKing);
    return isAttacked(WHITE_SIDE, board.blackKing);
}
