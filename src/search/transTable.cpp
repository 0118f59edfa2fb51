// Placeholder until this part of the engine is written; replaced by its owner.
#include "search/transTable.h"

bool allocateHashTable() { return true; }
void clearHash() {}
void storeHash(int, Move, int, int) {}
bool probeHash(HashEntry&) { return false; }
void lineFromTable(MoveList& list, int& score) { list.clear(); score = 0; }
void printHashStatistics() {}
