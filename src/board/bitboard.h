// Sets of squares as 64-bit words (bit n for square n) and the hot helpers that scan them.
#pragma once

#include <cstdint>

using BitBoard = uint64_t;

extern int bitScanTable[64];

// Lowest member by the de Bruijn multiply; 63 for the empty set, so callers test first.
inline int firstOne(BitBoard b) {
    return bitScanTable[((b & (0 - b)) * 0x07EDD5E59A4E28C2ULL) >> 58];
}

// Lowest member of a non-empty set, the same square as firstOne by the processor's own bit
// scan: the hot loops of generation and attack tests use it to shorten their dependency chains.
inline int lowestMember(BitBoard b) {
    return __builtin_ctzll(b);
}

// Highest member; -1 for the empty set.
inline int lastOne(BitBoard b) {
    return b == 0 ? -1 : 63 - __builtin_clzll(b);
}

// Number of members: the processor's own count where the build targets it (QUON_NATIVE, or
// any -m flag that enables the instruction), else the parallel bit sum. Both are exact.
inline int bitCnt(BitBoard b) {
#ifdef __POPCNT__
    return __builtin_popcountll(b);
#else
    b = (b & 0x5555555555555555ULL) + ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b & 0x0F0F0F0F0F0F0F0FULL) + ((b >> 4) & 0x0F0F0F0F0F0F0F0FULL);
    b = (b & 0x00FF00FF00FF00FFULL) + ((b >> 8) & 0x00FF00FF00FF00FFULL);
    b = (b & 0x0000FFFF0000FFFFULL) + ((b >> 16) & 0x0000FFFF0000FFFFULL);
    return static_cast<int>((b & 0xFFFFFFFFULL) + (b >> 32));
#endif
}
