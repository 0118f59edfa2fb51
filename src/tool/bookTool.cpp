// Placeholder until this part of the engine is written; replaced by its owner.
#include "tool/tool.h"

int makebookCommand(int, char**) { return 1; }
