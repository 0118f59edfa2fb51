// Placeholder until this part of the engine is written; replaced by its owner.
#include "search/moveOrder.h"

void clearMoveOrdering() {}
int captureScore(Move) { return 0; }
void orderCaptures(MoveList&) {}
void orderMoves(int, MoveList&, Move) {}
