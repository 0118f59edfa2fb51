// Positions from FEN files ("readfen") and the benchmark over such a file ("bench").
#pragma once

constexpr int PLAYER_NAME_SIZE = 80;

// n = 0 the first position, n >= 1 the n-th "[FEN" tag. Names must hold PLAYER_NAME_SIZE.
int readFenFromFile(const char* fileName, int n, char* whiteName, char* blackName);
void runBenchmark(const char* fileName);
// The argument text after the keyword.
void readFenCommand(const char* arguments);
void benchCommand(const char* arguments);
