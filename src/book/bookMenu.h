// The interactive book menu and all its dialogues: look-up, creation, statistics, pruning, PGN
// check and probe timing.
#pragma once

#include <cstdio>

constexpr int BOOK_WORD_SIZE = 256;   // a file name typed in a dialogue, with the NUL
constexpr int PROBE_TIMING_MS = 5000; // option 6 walks the book for this long

// Menu
void bookMenu();

// Options
// Option 1: the verbose probe of the current position and its time.
void lookupPosition();
// Option 3.
void bookStatistics();
// Option 5: the file name, then the check of every game.
void checkPgnDialogue();
// Option 6: random walks through the book from the initial position for limitMs; the game
// (position and history) is put back afterwards.
void timeBookProbes(int limitMs);
// "book" without an open book: says what needs a book and offers creation, which makes the
// book in the working directory under the base name of fileName ("book.bk" by default) and
// opens it. The name stays as it was when nothing was created.
void offerBookCreation();

// Dialogue steps
// Asks for a PGN file name and opens it for reading; nullptr (after the error line, or at the
// end of input) when it cannot.
FILE* askForPgnFile();
// Opens the PGN file name for reading; nullptr after the error line when it cannot be opened
// or is not a regular file (a FIFO would wait for a writer for ever).
FILE* openPgnFile(const char* name);
