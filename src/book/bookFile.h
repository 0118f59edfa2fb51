// The opening book file: its state, opening and checking it, and writing a complete book.
#pragma once

// Mode 0 opens the book for reading and checks it; mode 1 creates it for writing.
bool openBook(int mode);
