// The text readers' state between lines.
#include "notation/state.h"

// Set by readLine and the search's status-request reader, cleared by the next character read
// from that stream.
FILE* carriageReturnStream = nullptr;
