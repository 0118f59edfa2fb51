// The opening book file: opening and checking it, writing a complete book, and the
// little-endian reads and writes that every book routine shares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "board/moveList.h"

struct BookMove {
    Move move;         // low 24 bits of the move
    int32_t frequency; // how often it was played, at least 1 in books this program writes
    uint8_t reserved;  // written as 0, read and ignored
};

// One position of a book being built, with its moves in file order.
struct BookPosition {
    uint64_t signature;
    std::vector<BookMove> move;
};

// Opening
// The file that an open for reading opens: bookLocation when the look-up found the book
// elsewhere, else fileName.
const char* bookFileInUse();
// Mode 0 opens bookFileInUse() for reading, checks the header against the file and installs the
// book's keys; mode 1 creates the file that writeBook puts in place of the book (and leaves
// the report of a failure to it). Closes any open book file first. Prints the book's lines
// and warnings, unless quiet.
bool openBook(int mode, bool quiet = false);

// Writing
// Writes the complete book from positions (ascending signatures, moves in the wanted order)
// beside the book, flushes it to the disk and renames it over the book once complete; closes
// it. bookAvailable holds the result of the open for writing. False, after one error line,
// when nothing was put in place: the old book file is then as it was, and closed.
bool writeBook(const std::vector<BookPosition>& positions);
// The two ends of writeBook for a writer that streams the sections itself: begin checks the
// size of a book of count positions and moves moves, opens the file beside the book, prints
// the section lines and writes the header (false, with the book left in place, when any of
// that fails); the caller then writes the positions, addresses and moves to bookState.file;
// finish closes it and puts it in place when error is 0 (else error is the errno of the write
// that failed, and the book stays as it was).
bool beginBookWrite(long long count, long long moves);
bool finishBookWrite(int error);

// Little-endian fields
bool readLe32(FILE* file, uint32_t& value);
bool readLe64(FILE* file, uint64_t& value);
void putLe32(unsigned char* bytes, uint32_t value);
void putLe64(unsigned char* bytes, uint64_t value);
uint32_t getLe32(const unsigned char* bytes);
uint64_t getLe64(const unsigned char* bytes);
