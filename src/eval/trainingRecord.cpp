// Packing the board into training records and reading them back.
#include "eval/trainingRecord.h"

#include "board/bitboard.h"
#include "board/state.h"

namespace {

// Packs the global board into a record, turns records into bytes and back, and spreads them over
// 64 squares again. Packing and unpacking walk the occupancy from its lowest bit, so the nth
// occupied square always pairs with the nth nibble; both walks must keep that order. Bytes are
// built by shifts, which makes the layout independent of the host's byte order.
bool isManCode(int code) {
    // Types 0 and 4 are refused in either colour: 12 & 7 is 4.
    return code != EMPTY && (code & 7) != 0 && (code & 7) != 4;
}

} // namespace

TrainingRecord packTrainingRecord(int whiteScore, int plies) {
    TrainingRecord record{};
    record.occupancy = board.whitePieces | board.blackPieces;
    int index = 0;
    for (BitBoard rest = record.occupancy; rest != 0; rest &= rest - 1, ++index) {
        int code = board.squares[lowestMember(rest)];
        // Man 5 goes to the high nibble of pieces[2]. The OR relies on the record starting zeroed,
        // and 16 bytes hold 32 men at most.
        record.pieces[index / 2] |= static_cast<uint8_t>(code << (4 * (index % 2)));
    }
    record.score = static_cast<int16_t>(whiteScore);
    record.result = RESULT_DRAW;
    record.sideToMove = board.sideToMove;
    record.plies = static_cast<uint16_t>(plies > 65535 ? 65535 : plies);
    return record;
}

void encodeTrainingRecord(const TrainingRecord& record, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(record.occupancy >> (8 * i));
    for (int i = 0; i < 16; ++i)
        bytes[8 + i] = record.pieces[i];
    uint16_t score = static_cast<uint16_t>(record.score);
    bytes[24] = static_cast<unsigned char>(score);
    bytes[25] = static_cast<unsigned char>(score >> 8);
    bytes[26] = record.result;
    bytes[27] = record.sideToMove;
    bytes[28] = static_cast<unsigned char>(record.plies);
    bytes[29] = static_cast<unsigned char>(record.plies >> 8);
    bytes[30] = 0;
    bytes[31] = 0;
}

// Fills record before checking it, so after false it holds the rejected values.
bool decodeTrainingRecord(const unsigned char* bytes, TrainingRecord& record) {
    record.occupancy = 0;
    for (int i = 0; i < 8; ++i)
        record.occupancy |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        record.pieces[i] = bytes[8 + i];
    // Undoes the two's complement split: a score of -2 is stored as FE FF, read as 65534 and cast
    // back to -2.
    record.score = static_cast<int16_t>(bytes[24] | (bytes[25] << 8));
    record.result = bytes[26];
    record.sideToMove = bytes[27];
    record.plies = static_cast<uint16_t>(bytes[28] | (bytes[29] << 8));
    int men = bitCnt(record.occupancy);
    // The count is checked before the loop, which would otherwise read past pieces[15].
    if (men > 32 || record.result > RESULT_WHITE_WINS || record.sideToMove > 1)
        return false;
    for (int index = 0; index < men; ++index)
        if (!isManCode((record.pieces[index / 2] >> (4 * (index % 2))) & 15))
            return false;
    return true;
}

void unpackTrainingSquares(const TrainingRecord& record, int* codes) {
    for (int sq = 0; sq < 64; ++sq)
        codes[sq] = EMPTY;
    int index = 0;
    // Clearing the lowest bit and raising index together keeps square and nibble in step.
    for (BitBoard rest = record.occupancy; rest != 0; rest &= rest - 1, ++index)
        codes[lowestMember(rest)] = (record.pieces[index / 2] >> (4 * (index % 2))) & 15;
}
