// Standard algebraic notation as chess players write it: a reader for SAN and long algebraic
// moves typed by people and interfaces, and a writer with disambiguation and check marks.
#pragma once

#include "board/moveList.h"

// Room for the longest standard text ("Qh4xe1+" with a file and rank, "exd8=Q#") and more.
constexpr int STANDARD_SAN_SIZE = 16;

// What the reader made of a word.
enum class SanReading {
    FOUND,     // exactly one move of the list fits; index holds it
    AMBIGUOUS, // several moves fit; candidates holds them
    NO_MOVE,   // a move written correctly that the list does not hold
    NOT_A_MOVE // the word has no form of a move at all
};

// Reading
// Reads text as SAN ("Nf3", "exd5", "e8=Q", "e8Q", "Nbd7", "R1e2", "O-O", "0-0-0", any trailing
// "+", "#", "!" or "?") or long algebraic ("e2-e4", "e2xd3", "Ng1-f3", "g1-f3", "Ke1-g1") and
// looks it up in legal, the legal moves of the side to move. The capture sign is optional;
// without a promotion letter only the queen promotion fits. Piece letters are upper case; a
// whole origin square without a letter names whatever man stands there.
SanReading findSanMove(const MoveList& legal, const char* text, int& index, MoveList& candidates);

// Writing
// Standard SAN of legal[index] into text (STANDARD_SAN_SIZE characters): a file, a rank or
// both where another legal move of the same kind of man reaches the same square, "+" for a
// check and "#" for a mate. legal must hold every legal move of the side to move; the move is
// made and taken back on the board to test the check.
void writeStandardSan(const MoveList& legal, int index, char* text);
