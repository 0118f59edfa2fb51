// Book creation from a PGN file through the work file, and the shrinking and restoring of the
// hash tables around creation and pruning.
#pragma once

#include <cstdio>
#include <vector>

#include "book/bookFile.h"
#include "book/pgnReader.h"

// Work file
// Sorts collection by signature, then move, and writes all of it to the work file as 12-byte
// records. False, after one error line, when the work file cannot be written whole; what was
// written of it is removed.
bool saveTmpData(std::vector<PositionMove>& collection);
// Fills positions from the work file, merging equal pairs into frequencies, removes the work
// file and orders each position's moves by descending frequency. False, after one error
// line, when the work file cannot be read.
bool readTmpFile(std::vector<BookPosition>& positions);
// The shell sort that fixes the order of equal frequencies in the book.
void sortByFrequency(std::vector<BookMove>& moves);

// Hash tables
void releaseHashTables();
void restoreHashTables();

// Creation
// Steps of menu option 2 after its dialogue: collects the games of pgn (open as text; closed
// here), writes the new book and reopens it. False when the PGN file, the work file or the
// book could not be read or written whole; the old book then stays in place and open. The
// work file is gone at the end either way.
bool createBook(FILE* pgn, int depth, int type);
// Menu option 2: the file name, depth and type dialogues, then createBook.
void creationDialogue();
