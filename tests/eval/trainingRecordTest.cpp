/*
 * Takes training records from the board to bytes and back, and checks that the decoder turns down
 * altered bytes. Packing reads the global board, encoding fills a fixed-size buffer, and decoding
 * tells by its return value whether the bytes make a record.
 */
#include "eval/trainingRecord.h"

#include "evalFixture.h"

namespace {

using TrainingRecords = EvalFixture;

// A packed position comes back square for square with its score, result, side and plies.
TEST_F(TrainingRecords, RecordsComeBackAsTheyWerePacked) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "8/8/8/5K2/8/8/8/k1B1N3 w - - 0 1",
    };
    for (const char* fen : fens) {
        clearGameHistory();
        ASSERT_TRUE(setupFromFenRecord(fen));
        // 321 does not fit in one byte (its low byte alone is 65) and the score is negative, so a
        // lost high byte or sign would show. The result is not an argument of the packing and is
        // set afterwards.
        TrainingRecord record = packTrainingRecord(-1234, 321);
        record.result = RESULT_WHITE_WINS;
        unsigned char bytes[TRAINING_RECORD_BYTES];
        encodeTrainingRecord(record, bytes);
        TrainingRecord back{};
        ASSERT_TRUE(decodeTrainingRecord(bytes, back)) << fen;
        int codes[64];
        unpackTrainingSquares(back, codes);
        for (int sq = 0; sq < 64; ++sq)
            EXPECT_EQ(codes[sq], board.squares[sq]) << fen << " square " << sq;
        EXPECT_EQ(back.score, -1234);
        EXPECT_EQ(back.result, RESULT_WHITE_WINS);
        EXPECT_EQ(back.sideToMove, board.sideToMove);
        EXPECT_EQ(back.plies, 321);
    }
}

// Bytes that no packed position gives are refused.
TEST_F(TrainingRecords, RecordsThatDoNotDecodeAreRefused) {
    TrainingRecord record = packTrainingRecord(0, 0);
    unsigned char good[TRAINING_RECORD_BYTES];
    encodeTrainingRecord(record, good);
    struct Case {
        const char* name;
        int offset;
        unsigned char value;
    } cases[] = {
        {"no man's code", 8, 0x44}, {"empty code", 23, 0x0F}, {"result", 26, 3}, {"side", 27, 2},
        {"too many men", 3, 0xFF},
    };
    TrainingRecord back{};
    // The unaltered bytes must decode, or the refusals below would prove nothing.
    ASSERT_TRUE(decodeTrainingRecord(good, back));
    for (const Case& c : cases) {
        unsigned char bytes[TRAINING_RECORD_BYTES];
        // Only one byte of a fresh copy is changed per case, so a refusal can be put down to that
        // byte.
        std::copy(good, good + TRAINING_RECORD_BYTES, bytes);
        bytes[c.offset] = c.value;
        EXPECT_FALSE(decodeTrainingRecord(bytes, back)) << c.name;
    }
}

} // namespace
