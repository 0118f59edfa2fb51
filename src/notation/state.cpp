// Definition of the error-line frame (declared and described in notation/state.h).
#include "notation/state.h"

const char* errorLinePrefix = "";
