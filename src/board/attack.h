// Attack detection and the sliding-attack look-ups under the current occupancy.
#pragma once

#include "board/state.h"

inline BitBoard rankAttacks(int sq) {
    return RANK_ATTACKS[sq][(board.occupiedSquares000 >> shift000[sq]) & 63];
}
inline BitBoard fileAttacks(int sq) {
    return FILE_ATTACKS[sq][(board.occupiedSquares090 >> shift090[sq]) & 63];
}
inline BitBoard diagA8H1Attacks(int sq) {
    return DIAGA8H1_ATTACKS[sq][(board.occupiedSquares045 >> shift045[sq]) & 63];
}
inline BitBoard diagA1H8Attacks(int sq) {
    return DIAGA1H8_ATTACKS[sq][(board.occupiedSquares315 >> shift315[sq]) & 63];
}
inline BitBoard rookAttacks(int sq) {
    return rankAttacks(sq) | fileAttacks(sq);
}
inline BitBoard bishopAttacks(int sq) {
    return diagA8H1Attacks(sq) | diagA1H8Attacks(sq);
}
inline BitBoard queenAttacks(int sq) {
    return rookAttacks(sq) | bishopAttacks(sq);
}

// 1 when side (0 White, 1 Black) attacks at least one member of squares, else 0. Inline:
// it runs after every move the search and perft make, mostly on one king square.
inline int isAttacked(int side, const BitBoard& squares) {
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

// 1 when the side to move's king is attacked.
int isInCheck();
