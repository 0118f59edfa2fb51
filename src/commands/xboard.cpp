// Placeholder until this part of the engine is written; replaced by its owner.
#include "commands/xboard.h"

bool executeXboardCommand(const char*) { return false; }
void replyToMove() {}
