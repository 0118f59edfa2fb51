// Book creation in bounded memory: collections too large for memory go to disk as sorted
// runs, which are merged into counted pairs and streamed into the book section by section.
#pragma once

#include <vector>

#include "book/bookFile.h"
#include "book/pgnReader.h"

// Puts one position's moves, given in ascending move order, into their order in the book.
using MoveOrder = void (*)(std::vector<BookMove>& moves);

// Runs
// After a checkpoint has written collection to the work file: when collection holds
// bookRunRecords pairs or more, the work file becomes the next run and collection is
// emptied. False, after one error line, when the run cannot be kept.
bool spillFullRun(std::vector<PositionMove>& collection);
// Removes every run of the current creation.
void discardRuns();

// Merging and writing
// Merges the runs and the work file into counted pairs in the merge file (printing the lines
// of reading the work file back), removes the work file and the runs; sets the
// number of positions and of distinct moves. False, after one error line, on a file error.
bool mergeRuns(long long& positions, long long& moves);
// Writes the book from the merge file, each position's moves put in order by orderMoves, byte
// for byte the book that writeBook makes of the same pairs in that order; removes the merge
// file.
bool writeMergedBook(long long positions, long long moves, MoveOrder orderMoves);
