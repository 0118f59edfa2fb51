// Placeholder until this part of the engine is written; replaced by its owner.
#include "commands/setupMode.h"

void setupMode() {}
