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
// and warnings.
bool openBook(int mode);

// Writing
// Writes the complete book from positions (ascending signatures, moves in the wanted order)
// beside the book, flushes it to the disk and renames it over the book once complete; closes
// it. bookAvailable holds the result of the open for writing. False, after one error line,
// when nothing was put in place: the old book file is then as it was, and closed.
bool writeBook(const std::vector<BookPosition>& positions);

// Little-endian fields
bool readLe32(FILE* file, uint32_t& value);
bool readLe64(FILE* file, uint64_t& value);
void putLe32(unsigned char* bytes, uint32_t value);
void putLe64(unsigned char* bytes, uint64_t value);
uint32_t getLe32(const unsigned char* bytes);
uint64_t getLe64(const unsigned char* bytes);
