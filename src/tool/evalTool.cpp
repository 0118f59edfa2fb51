// Placeholder until this part of the engine is written; replaced by its owner.
#include "tool/tool.h"

int evalCommand(int, char**) { return 1; }
