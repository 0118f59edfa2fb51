// State the text readers keep between the lines they read.
#pragma once

#include <cstdio>

// The stream whose last line ended at a carriage return, set by the line readers: a line
// feed that comes next on it is the second half of a CR LF line end, and whoever reads it
// first drops it (the next line, or the search's test for waiting input). nullptr: none.
extern FILE* carriageReturnStream;
