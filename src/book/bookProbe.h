// Probing the open book for a position and choosing among its moves.
#pragma once

#include <cstdint>
#include <vector>

#include "board/moveList.h"
#include "book/bookFile.h"

// The chosen book move as a one-element list, or an empty list. Seeks and reads the open
// book file; draws from the random stream when two or more moves stay in the choice.
// Verbose prints every step of the choice, otherwise only the play line of a found move. A
// move that is illegal on the board or leads back to a position of the game is never chosen.
MoveList probeBook(uint64_t signature, int verbose);

// The steps of the choice, for the probe and its tests
// Number of leading moves whose frequency reaches cutoff (moves in file order).
int movesAtCutoff(const std::vector<BookMove>& moves, long long cutoff);
// Weights of the first n moves (n >= 2) under selectivity, whose frequencies sum to total.
std::vector<long long> scaleFrequencies(const std::vector<BookMove>& moves, int n, long long total,
                                        int selectivity);
// Index of the first weight at which the running sum reaches draw; 0 when none does.
int pickWeighted(const std::vector<long long>& weights, long long draw);
// Draw in 0..total from three values of the random stream (0 when total is negative).
long long drawBookRandom(long long total);
// The choice among a position's moves with the current threshold and selectivity; prints
// the verbose lines when asked. Returns the index of the chosen move.
int chooseBookMove(const std::vector<BookMove>& moves, bool verbose);
