// Placeholder until this part of the engine is written; replaced by its owner.
#include "search/state.h"

int hashEntries = 8120000;
