// Placeholder until this part of the engine is written; replaced by its owner.
#include "book/state.h"

BookState bookState = {nullptr, "book.bk", 5, 50, 0, 0, 0, 0, 0, 0, 0};
bool bookAvailable = false;
