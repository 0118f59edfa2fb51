// Positions from FEN files ("readfen") and the benchmark over such a file ("bench").
#pragma once

#include <cstdio>

constexpr int PLAYER_NAME_SIZE = 80;
// Longest name a tag value gives; the rest of a longer value is dropped.
constexpr int MAX_PLAYER_NAME_LENGTH = 78;
// The placement word of a "[FEN" tag, its opening quote included, and the NUL.
constexpr int FEN_TAG_PLACEMENT_SIZE = 112;
// The report the benchmark writes into the working directory.
constexpr const char* BENCH_REPORT_NAME = "bench.txt";

// Position files
// n = 0 the first position, n >= 1 the n-th "[FEN" tag; a negative n is never found. Names
// must hold PLAYER_NAME_SIZE. Prints the position block or a one-line error; returns 1 when
// the position was set up as a new game, else 0; a position that cannot arise is refused and
// leaves the game as it was. entryFound (if given) tells whether the file holds the tag, set up
// or not.
int readFenFromFile(const char* fileName, int n, char* whiteName, char* blackName,
                    bool* entryFound = nullptr);
// Searches every position of fileName with the current settings and writes BENCH_REPORT_NAME
// whole: an entry that cannot be set up gets a row saying so, and the report replaces the
// earlier one only when all of it has reached the disk (else one error line, and the earlier
// report stays). When either file cannot be opened, one error line is all that happens:
// board, table and any earlier report stay as they were.
void runBenchmark(const char* fileName);
// The argument text after the keyword.
void readFenCommand(const char* arguments);
void benchCommand(const char* arguments);
