// The opening book's state: the open file, its name, the probe settings, the header fields.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int BOOK_NAME_SIZE = 80; // 79 characters and the NUL

// The file format's fixed numbers: magic, version, header size, and the move record size.
constexpr int BOOK_MAGIC = 10101;
constexpr int BOOK_VERSION = 1;
constexpr int BOOK_HEADER_SIZE = 8232;
constexpr int BOOK_MOVE_SIZE = 9;
// The work file of creation (12-byte records) and pruning (17-byte records).
constexpr const char* TMP_FILE_NAME = "~$quonx.tmp";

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
    int fileEnd; // size in bytes of the checked open book
};

// The one book of the run.
extern BookState bookState;
// Result of the last open for reading (or the writer's open for writing).
extern bool bookAvailable;
// Games started so far in the PGN file being read.
extern int gamesFound;
