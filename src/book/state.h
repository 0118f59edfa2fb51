// The opening book's state: the open file, its name, the probe settings and the header fields.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int BOOK_NAME_SIZE = 80;  // 79 characters and the NUL

struct BookState {
    FILE* file;                    // the open book file, or nullptr
    char fileName[BOOK_NAME_SIZE]; // default "book.bk"
    int bookThreshold;             // ini "threshold", default 5
    int bookSelectivity;           // ini "selectivity", default 50
    int version;
    int positions;
    int positionsSize;
    int addressesSize;
    int movesSize;
    int positionsOffset;
    int addressesOffset;
};

// The one book of the run.
extern BookState bookState;
// Result of the last open for reading (or the writer's open for writing).
extern bool bookAvailable;
