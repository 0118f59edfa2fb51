// Developer diagnostics: attacks, bitboard and table displays, signatures, table look-up, speed.
#pragma once

#include <cstdint>

#include "board/bitboard.h"

// Number of entries of the "db" catalogue; choices outside 0..BITMAP_CHOICES-1 show nothing.
constexpr int BITMAP_CHOICES = 38;

// Printers
void displayBitBoard(BitBoard bitboard);
// The high and the low 32 bits as two decimal fields of ten (the second zero-filled); no newline.
void printSignature(uint64_t value);
// "\nSignatures:" ... the block that "d" and "cc" print when showSignatures is on.
void printSignaturesBlock();

// Commands
void showAttacks();
// The "db" menu: reads its choice and square from standard input; bad or missing numbers end it.
void bitboardMenu();
void hashLookup();
void speedTest();
