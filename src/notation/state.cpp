// The notation layer's state: the error-line frame and the text readers' state between lines.
#include "notation/state.h"

// Set by the UCI dialogue when it starts.
const char* errorLinePrefix = "";
// Set by readLine and the search's status-request reader, cleared by the next character read
// from that stream.
FILE* carriageReturnStream = nullptr;
