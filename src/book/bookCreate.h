// Everything that writes a book through the work file: creation from a PGN file and pruning of
// the open book. Both shrink the hash tables while they work and restore them afterwards.
#pragma once

#include <cstdio>
#include <vector>

#include "book/bookFile.h"
#include "book/pgnReader.h"

// Work file
// Sorts collection by signature, then move, and writes all of it to the work file as 12-byte
// records. False, after one error line, when the work file cannot be written whole; what was
// written of it is removed. readPgn's checkpoint during creation.
bool saveTmpData(std::vector<PositionMove>& collection);
// Fills positions from the work file, merging equal pairs into frequencies, removes the work
// file and orders each position's moves by descending frequency. False, after one error
// line, when the work file cannot be read.
bool readTmpFile(std::vector<BookPosition>& positions);
// The shell sort that fixes the order of equal frequencies in the book.
void sortByFrequency(std::vector<BookMove>& moves);

// Creation
// Steps of menu option 2 after its dialogue: collects the games of pgn (open as text; closed
// here), writes the new book and reopens it. False when the PGN file, the work file or the
// book could not be read or written whole, or when no game gave a position (said in one
// line); the old book then stays in place and open. The work file is gone at the end either
// way.
bool createBook(FILE* pgn, int depth, int type);

// Pruning
// Menu option 4 after its dialogue: drops the moves played at most moveThreshold times and the
// positions whose moves were played at most positionThreshold times in all, through the work
// file's 17-byte records. False when the book could not be read, the work file failed or the
// pruned book could not be written whole; the old book then stays in place and open. The work
// file is gone at the end either way.
bool pruneBook(int positionThreshold, int moveThreshold);
