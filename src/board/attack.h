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

// 1 when side (0 White, 1 Black) attacks at least one member of squares, else 0.
int isAttacked(int side, const BitBoard& squares);

// 1 when the side to move's king is attacked.
int isInCheck();
