// Placeholder until this part of the engine is written; replaced by its owner.
#include "search/iterate.h"

int searchPosition(MoveList& line, int) { line.clear(); return 0; }
void ponderSearch(MoveList& line) { line.clear(); }
int elapsedTime() { return 0; }
void startStopwatch() {}
long long wallClockMilliseconds() { return 0; }
int keyPressed() { return 0; }
void printThinking(const MoveList&, int, int) {}
void printPonderThinking(const MoveList&, int, int) {}
