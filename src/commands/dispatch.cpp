// Placeholder until this part of the engine is written; replaced by its owner.
#include "commands/dispatch.h"

#include <cstdio>

#include "startup/state.h"

int executeCommand(const char*) { commandLength = 0; return 1; }
void printErrorLine(const char* text) { std::printf("%s\n", text); std::fflush(stdout); }
