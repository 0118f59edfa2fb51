// Placeholder until this part of the engine is written; replaced by its owner.
#include "notation/moveNotation.h"

bool findMove(const MoveList&, const char*, int&) { return false; }
void moveToCoordinate(const MoveList&, int) {}
void moveToSan(const MoveList&, int) {}
void moveToSan(uint32_t) {}
void moveToSanText(const MoveList&, int, char* text) { text[0] = 0; }
void printMoveList(const MoveList&, int) {}
