// The pawn structure hash table that caches the pawn-and-king terms per pawn signature.
#pragma once

// Allocates an empty table of the given entry count (start-up: 100,000); false on failure.
bool allocatePawnTable(int entries);
// Resizes to kilobytes limited to 1..16384 (book creation and pruning); the table is empty.
void resizePawnTable(int kilobytes);
// Current size in kilobytes, as the book operations give it back.
int pawnTableKilobytes();
void printPawnStatistics();
