// The notation layer's state: how the error-line printer frames a line for the dialogue in use,
// and what the text readers keep between the lines they read.
#pragma once

#include <cstdio>

// Put before every error line: empty, or "info string " in the UCI dialogue, where every
// message must be an info line. The UCI dialogue sets it when it starts.
extern const char* errorLinePrefix;
// The stream whose last line ended at a carriage return, set by the line readers: a line
// feed that comes next on it is the second half of a CR LF line end, and whoever reads it
// first drops it (the next line, or the search's test for waiting input). nullptr: none.
extern FILE* carriageReturnStream;
