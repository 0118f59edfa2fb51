// Opening a file that the user named for reading: a FIFO, a device or a directory is refused
// at once instead of waiting for a writer or reading from something that is no file.
#pragma once

#include <cstdio>

// Opening
// Opens name for reading without waiting on it (O_NONBLOCK), refuses anything fstat does not
// call a regular file, then makes reads blocking again and hands the descriptor to a stream.
// nullptr when name cannot be opened (notRegular false, errno from the open) or is no regular
// file (notRegular true); the caller prints its one line.
FILE* openRegularFile(const char* name, bool& notRegular);
