// The training record of the network's data: a packed position with the search's score and
// the game's result, in a fixed little-endian layout of TRAINING_RECORD_BYTES bytes.
#pragma once

#include <cstdint>

// Layout: bytes 0-7 occupancy (bit n for square n, a1 = 0), 8-23 one 4-bit piece code per
// occupied square in rising square order (low nibble first; the board's codes, type plus 8
// for Black), 24-25 score in centipawns from White's view (int16), 26 result, 27 side to move
// (0 White, 1 Black), 28-29 plies played in the game, 30-31 zero.
constexpr int TRAINING_RECORD_BYTES = 32;
constexpr int RESULT_BLACK_WINS = 0;
constexpr int RESULT_DRAW = 1;
constexpr int RESULT_WHITE_WINS = 2;

struct TrainingRecord {
    uint64_t occupancy;
    uint8_t pieces[16];
    int16_t score;
    uint8_t result;
    uint8_t sideToMove;
    uint16_t plies;
};

// The global board as a record (result RESULT_DRAW until the game ends).
TrainingRecord packTrainingRecord(int whiteScore, int plies);
// The record's bytes in the file layout.
void encodeTrainingRecord(const TrainingRecord& record, unsigned char* bytes);
// The record of TRAINING_RECORD_BYTES bytes; false when they do not decode (more than 32 men,
// a code that is no man, a result or side out of range).
bool decodeTrainingRecord(const unsigned char* bytes, TrainingRecord& record);
// The 64 piece codes of a record (EMPTY where no man stands).
void unpackTrainingSquares(const TrainingRecord& record, int* codes);
