// Definitions of the opening book's globals.
#include "book/state.h"

// The book file, its name, the probe settings and the header of the open book.
BookState bookState = {nullptr, "book.bk", 5, 50, 0, 0, 0, 0, 0, 0, 0, 0};
// Full path of a book found by the start-up look-up outside the working directory, or empty;
// set at start-up, emptied when a book is written to fileName.
char bookLocation[BOOK_PATH_SIZE] = "";
// True while the book file is open on a checked book that probes may read.
bool bookAvailable = false;
// Set by the interfaces' settings.
bool ownBook = true;
// Games the PGN reader has started in its current file.
int gamesFound = 0;
// Moves the PGN reader has played in its current file, counted by readMoveSection.
long long movesRead = 0;
// Pairs held in memory before they go to a run; tests lower it to force many runs.
long long bookRunRecords = BOOK_RUN_RECORDS;
// Runs on disk of the creation under way, written by spillFullRun.
int bookRunCount = 0;
// Suffix of the work files of the creation or pruning under way, set by beginWorkFiles and
// emptied by endWorkFiles.
char workFileTag[WORK_TAG_SIZE] = "";
// Set by openBook(1), emptied when finishBookWrite has renamed or removed the file.
char bookAsideName[BOOK_PATH_SIZE] = "";
