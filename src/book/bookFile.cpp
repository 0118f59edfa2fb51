// Placeholder until this part of the engine is written; replaced by its owner.
#include "book/bookFile.h"

bool openBook(int) { return false; }
