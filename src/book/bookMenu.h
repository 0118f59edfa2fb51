// The interactive book menu: look-up, creation, statistics, pruning, PGN check, probe timing,
// and the console reads its dialogues share.
#pragma once

#include <cstdio>

constexpr int BOOK_WORD_SIZE = 256;   // a file name typed in a dialogue, with the NUL
constexpr int PROBE_TIMING_MS = 5000; // option 6 walks the book for this long

// Console input of the dialogues
enum class BookInput { NUMBER, NOT_A_NUMBER, END };
// Reads one whitespace-separated word into word (an overlong word is cut); false at the end of
// input.
bool readBookWord(char* word, int size);
// Asks for a PGN file name and opens it for reading; nullptr (after the error line, or at the
// end of input) when it cannot.
FILE* askForPgnFile();
// Reads one word as an integer: NUMBER sets value; NOT_A_NUMBER leaves it; END at the end of
// input.
BookInput readBookNumber(int& value);

// Menu
void bookMenu();
// Option 1: the verbose probe of the current position and its time.
void lookupPosition();
// Option 3.
void bookStatistics();
// Option 4 after its dialogue. False when the book could not be read or the work file failed.
bool pruneBook(int positionThreshold, int moveThreshold);
// Option 5: the file name, then the check of every game.
void checkPgnDialogue();
// Option 6: random walks through the book from the initial position for limitMs; the game
// (position and history) is put back afterwards.
void timeBookProbes(int limitMs);
// "book" without an open book: says what needs a book and offers creation, which makes the
// book in the working directory under the base name of fileName ("book.bk" by default) and
// opens it. The name stays as it was when nothing was created.
void offerBookCreation();
