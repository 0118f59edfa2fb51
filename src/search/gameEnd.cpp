// Placeholder until this part of the engine is written; replaced by its owner.
#include "search/gameEnd.h"

int checkGameEnd() { return 0; }
int checkResign() { return 0; }
