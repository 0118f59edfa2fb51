// The opening book's state: the open file, its name, the probe settings, the header fields.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int BOOK_NAME_SIZE = 80;   // 79 characters and the NUL
constexpr int BOOK_PATH_SIZE = 1024; // a book found outside the working directory
constexpr const char* DEFAULT_BOOK_NAME = "book.bk";

// The file format's fixed numbers: magic, version, header size, and the move record size.
constexpr int BOOK_MAGIC = 10101;
constexpr int BOOK_VERSION = 1;
constexpr int BOOK_HEADER_SIZE = 8232;
constexpr int BOOK_MOVE_SIZE = 9;
// Work files, in the book's directory, each name followed by the unique suffix of the run
// that made it: the work file of creation (12-byte records) and pruning (17-byte records),
// the sorted runs of a large creation ("~$quonx.r" and the run's number) and their merge.
constexpr const char* TMP_FILE_NAME = "~$quonx.tmp";
constexpr const char* RUN_FILE_PREFIX = "~$quonx.r";
constexpr const char* MERGED_FILE_NAME = "~$quonx.mrg";
// What the names of all three kinds begin with.
constexpr const char* WORK_FILE_PREFIX = "~$quonx.";
constexpr int WORK_TAG_SIZE = 32;
// Default of bookRunRecords: 16 bytes a pair in memory, so about 64 MB of pairs (the vector's
// growth may double its capacity once beyond).
constexpr long long BOOK_RUN_RECORDS = 4 * 1024 * 1024;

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
// The book found beside the program or in the data directory, opened for reading in place of
// fileName; empty when fileName itself is the book. Books are always written to fileName.
extern char bookLocation[BOOK_PATH_SIZE];
// Result of the last open for reading (or the writer's open for writing).
extern bool bookAvailable;
// Whether the engine plays from its book at all (the interfaces' "OwnBook"); default true.
extern bool ownBook;
// Games started so far in the PGN file being read.
extern int gamesFound;
// Moves of those games that the reader matched and played, collected or not.
extern long long movesRead;
// Largest number of collected pairs that book creation holds in memory: a collection that
// reaches it at a checkpoint becomes a sorted run on disk, and the runs are merged at the end.
extern long long bookRunRecords;
// Sorted runs that the current creation has put on disk (0 when everything fits in memory).
extern int bookRunCount;
// The unique suffix of the current creation's or pruning's work files; empty between them.
extern char workFileTag[WORK_TAG_SIZE];
// The new book's file beside fileName while it is written (created by openBook(1)), or empty.
extern char bookAsideName[BOOK_PATH_SIZE];
