// Placeholder until this part of the engine is written; replaced by its owner.
#include "notation/textBoard.h"

void displayBoard() {}
