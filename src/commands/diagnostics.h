// Developer diagnostics: attacks, bitboard and table displays, signatures, table look-up, speed.
#pragma once

#include <cstdint>

#include "board/bitboard.h"

void displayBitBoard(BitBoard bitboard);
void printSignature(uint64_t value);
// "\nSignatures:" ... the block that "d" and "cc" print when showSignatures is on.
void printSignaturesBlock();
void showAttacks();
void bitboardMenu();
void hashLookup();
void speedTest();
