// Reading PGN game files: replaying every game from the initial position and collecting the
// (position, move) pairs that its caller turns into a book, or checking the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "board/moveList.h"

constexpr int PGN_TEXT_SIZE = 256; // tag text and move token: 255 characters and the NUL
constexpr int CANDIDATE_SIZE = 32; // one rendering of a move for matching
constexpr int WHOLE_GAME = 999;    // depth that collects every move of a game

// Moves of the result filter: wins only, wins and draws, every move.
constexpr int WINS_ONLY = 1;
constexpr int WINS_AND_DRAWS = 2;
constexpr int ALL_MOVES = 3;

struct PositionMove {
    uint64_t signature; // board signature before the move
    Move move;          // low 24 bits of the move played
};

// Takes the pairs collected so far (book creation writes them to its work file); false stops
// the reading.
using PgnCheckpoint = bool (*)(std::vector<PositionMove>& collection);

// Replays every game of file (opened as text by the caller). In check mode it prints what it
// reads and collects nothing (checkpoint may be nullptr); otherwise it appends the moves
// passing depth and type to collection and hands the collection to checkpoint every 10000
// games and at the end. Counts gamesFound and movesRead. Leaves the board where reading stopped.
// False when a checkpoint failed; reading stops there.
bool readPgn(FILE* file, bool checkOnly, std::vector<PositionMove>& collection, int depth, int type,
             PgnCheckpoint checkpoint);

// Renders move index of moves (pseudo-legal moves of the side to move) into text for matching
// (variant 0: the first legal twin disambiguates; variant 1: the last twin, legal or not).
void matchSan(const MoveList& moves, int index, int variant, char* text);
// Index in moves of the first move that token names, or -1.
int findPgnMove(const MoveList& moves, const char* token);
