// Start-up shared by the fuzz targets: the engine's tables with small hash tables, output to
// the null device, and the fuzz input handed over as a file or as standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Builds every table once, as the program's start-up does, without the ini file, the book, the
// banner or a game log on disk. Standard output goes to the null device.
void initialiseForFuzzing();
// Settings, board, book state and tables back to the state after start-up, so that every input
// runs from the same state whatever the one before it did. The targets that search also empty
// the transposition table (searches read it).
void resetForInput(bool clearTable = false);
// Writes bytes to this process's scratch file (suffix tells the targets apart) and returns its
// name.
std::string writeScratchFile(const char* suffix, const uint8_t* data, size_t size);
// Moves into a directory of this process's own (in memory where available) holding the files
// the command lines may name: "book.bk", "g.pgn" and "g.fen", copies of the test fixtures.
void enterScratchDirectory();
// Puts those files back as they were and removes what earlier commands wrote there.
void restoreScratchFiles();
// Makes standard input read bytes, followed by one line feed that stands for a key pressed
// after the last line: a search then stops at its first poll instead of running to its limits
// (and "cc" plays no whole game).
void feedStandardInput(const uint8_t* data, size_t size);
