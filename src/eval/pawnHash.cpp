// Placeholder until this part of the engine is written; replaced by its owner.
#include "eval/pawnHash.h"

bool allocatePawnTable(int) { return true; }
void resizePawnTable(int) {}
int pawnTableKilobytes() { return 3125; }
void printPawnStatistics() {}
