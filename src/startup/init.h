// The one ordered start-up list, from the command line to the first prompt.
#pragma once

// Steps before the tables: the ignored interrupt, unbuffered standard input, fixed-point
// floating output, the arguments "i=" and "m=", and the banner.
void prepareProcess(int argc, const char* const* argv);
// Reads "i=" (first word, cut to the field) and "m=" (limited integer) from arguments 1 on.
void readArguments(int argc, const char* const* argv);
// programPath := argument 0 up to and including its last backslash (cut to the field).
void deriveProgramPath(const char* argument0);
// Game log, stopwatch, defaults, ini file, memory size, every table, the book, both hash
// tables and the random stream's start-up advance.
void initialiseProgram(const char* argument0);
// Every precomputed table in start-up order, with the generated keys (no book, no hash tables,
// no ini file): the start of quon-tool, the test fixtures and the benchmarks.
void initialiseTables();
// The new game and the lines that end the start-up: table size, time controls, help hint.
void finishStartup();
