// Placeholder until this part of the engine is written; replaced by its owner.
#include "book/bookProbe.h"

MoveList probeBook(uint64_t, int) { return MoveList(); }
