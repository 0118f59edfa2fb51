// Placeholder until this part of the engine is written; replaced by its owner.
#include "commands/fenFile.h"

int readFenFromFile(const char*, int, char*, char*) { return 0; }
void runBenchmark(const char*) {}
void readFenCommand(const char*) {}
void benchCommand(const char*) {}
