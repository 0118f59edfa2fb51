// Placeholder until this part of the engine is written; replaced by its owner.
#include "eval/evaluate.h"

int PIECE_SQUARE_VALUE[16][64];

void initPieceSquareTables() {}
void initEvalTables() {}
int evaluate() { return 0; }
int whiteShelterFile(int) { return 0; }
int blackShelterFile(int) { return 0; }
