// Book creation from a PGN file through the work file, and the shrinking and restoring of the
// hash tables around creation and pruning.
#pragma once

#include <cstdio>
#include <vector>

#include "book/bookFile.h"
#include "book/pgnReader.h"

// Work file
// Sorts collection by signature, then move, and writes all of it to the work file as 12-byte
// records. False, after one error line, when the work file cannot be written.
bool saveTmpData(std::vector<PositionMove>& collection);
// Fills positions from the work file, merging equal pairs into frequencies, leaves the work
// file empty and orders each position's moves by descending frequency. False, after one error
// line, when the work file cannot be read.
bool readTmpFile(std::vector<BookPosition>& positions);
// The shell sort that fixes the order of equal frequencies in the book.
void sortByFrequency(std::vector<BookMove>& moves);

// Hash tables
void releaseHashTables();
void restoreHashTables();

// Creation
// Steps of menu option 2 after its dialogue: collects the games of pgn (open as text; closed
// here), writes the new book and reopens it. False when the work file failed; the old book
// then stays in place and open.
bool createBook(FILE* pgn, int depth, int type);
// Menu option 2: the file name, depth and type dialogues, then createBook.
void creationDialogue();
