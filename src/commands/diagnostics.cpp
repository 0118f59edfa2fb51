// Placeholder until this part of the engine is written; replaced by its owner.
#include "commands/diagnostics.h"

void displayBitBoard(BitBoard) {}
void printSignature(uint64_t) {}
void printSignaturesBlock() {}
void showAttacks() {}
void bitboardMenu() {}
void hashLookup() {}
void speedTest() {}
