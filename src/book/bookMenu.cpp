// Placeholder until this part of the engine is written; replaced by its owner.
#include "book/bookMenu.h"

void bookMenu() {}
