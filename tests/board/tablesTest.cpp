/*
 * Checks the lookup tables behind move generation and hashing against values worked out
 * independently of them. Edge cases are written by hand as squares, while the sliding attacks are
 * compared with a plain ray walk over random boards, using indexes built from the rotated maps.
 * The BoardTest fixture runs the table start-up before each test, so a test may draw from the
 * shared random stream without upsetting the next. The two stream tests reset it themselves, since
 * start-up has already drawn from it.
 */
#include "board/tables.h"

#include <cstdlib>
#include <random>

#include "board/attack.h"
#include "boardFixture.h"

namespace {

// Builds a set from square numbers; an empty list gives 0 and a repeated square changes nothing.
BitBoard squares(std::initializer_list<int> list) {
    BitBoard set = 0;
    for (int sq : list)
        set |= 1ULL << sq;
    return set;
}

enum Square { A1 = 0, B1, C1, D1, E1, F1, G1, H1 };
// Squares count from a1 = 0 along the ranks, and rank is 1 to 8 as in chess notation: e4 is 8 * 3
// + 4 = 28.
constexpr int sqAt(char file, int rank) {
    return 8 * (rank - 1) + (file - 'a');
}

// The attacks of a slider on sq along the given steps, walked square by square.
BitBoard walkRays(int sq, BitBoard occupied, const int (*steps)[2], int count) {
    BitBoard attacks = 0;
    for (int i = 0; i < count; ++i) {
        // The walk starts one step away, so the slider's own square is never in the result. File
        // and rank are kept apart, because a bare square number would wrap from the h-file to the
        // next rank.
        int f = sq % 8 + steps[i][0], r = sq / 8 + steps[i][1];
        for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += steps[i][0], r += steps[i][1]) {
            attacks |= 1ULL << (8 * r + f);
            // The blocker's square is added before the ray stops. It counts as attacked whichever
            // side owns it, just as the tables have it.
            if (occupied & (1ULL << (8 * r + f)))
                break;
        }
    }
    return attacks;
}

// The occupancy index of each sliding table for a set of occupied squares.
struct Rotated {
    BitBoard layout000 = 0, layout045 = 0, layout090 = 0, layout315 = 0;
};

// Places each man at its bit in all four layouts, so that the squares of one rank, file or
// diagonal lie side by side and can be cut out with a shift and a mask.
Rotated rotate(BitBoard occupied) {
    Rotated rotated;
    for (int sq = 0; sq < 64; ++sq)
        if (occupied & (1ULL << sq)) {
            rotated.layout000 |= 1ULL << sq;
            rotated.layout045 |= rotatedBit045[sq];
            rotated.layout090 |= rotatedBit090[sq];
            rotated.layout315 |= rotatedBit315[sq];
        }
    return rotated;
}

} // namespace

using Tables = BoardTest;

TEST_F(Tables, BitScansOfEmptyAndCornerSets) {
    // The empty set gives 63 from firstOne, the same answer as h8 alone, so a caller must test for
    // an empty set before trusting that result. lastOne gives -1, which no square shares.
    EXPECT_EQ(firstOne(0), 63);
    EXPECT_EQ(lastOne(0), -1);
    EXPECT_EQ(bitCnt(0), 0);
    EXPECT_EQ(firstOne(0x8000000000000001ULL), 0);
    EXPECT_EQ(lastOne(0x8000000000000001ULL), 63);
    EXPECT_EQ(bitCnt(~0ULL), 64);
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(firstOne(1ULL << sq), sq);
        EXPECT_EQ(firstOne(~0ULL << sq), sq);
        EXPECT_EQ(lastOne(~0ULL >> sq), 63 - sq);
    }
    const int first[8] = {63, 0, 58, 1, 59, 47, 53, 2};
    const int last[8] = {44, 24, 15, 8, 23, 7, 6, 5};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(bitScanTable[i], first[i]);
        EXPECT_EQ(bitScanTable[56 + i], last[i]);
    }
}

TEST_F(Tables, RotatedMapsAreBijectionsWithTheDocumentedCorners) {
    struct Case {
        const int* map;
        int square;
        int bit;
    };
    // The 45-degree map lays the diagonals parallel to a8-h1 end to end: a1 is 0, a2 and b1 are 1
    // and 2, a3, b2 and c1 are 3 to 5. The seven shorter ones before the long diagonal hold 1 + 2
    // + ... + 7 = 28 squares, so a8 gets 28 and h1 gets 35. The 315-degree map does the same from
    // h1 for the diagonals parallel to a1-h8.
    const Case cases[] = {
        {rotation090, A1, 7},
        {rotation090, sqAt('a', 8), 0},
        {rotation090, B1, 15},
        {rotation090, H1, 63},
        {rotation045, A1, 0},
        {rotation045, sqAt('a', 2), 1},
        {rotation045, B1, 2},
        {rotation045, sqAt('a', 3), 3},
        {rotation045, sqAt('b', 2), 4},
        {rotation045, C1, 5},
        {rotation045, sqAt('a', 8), 28},
        {rotation045, H1, 35},
        {rotation045, sqAt('h', 8), 63},
        {rotation315, H1, 0},
        {rotation315, G1, 1},
        {rotation315, sqAt('h', 2), 2},
        {rotation315, F1, 3},
        {rotation315, A1, 28},
        {rotation315, sqAt('h', 8), 35},
        {rotation315, sqAt('a', 2), 36},
        {rotation315, sqAt('a', 8), 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.map[c.square], c.bit) << "square " << c.square;
    for (const int* map : {rotation045, rotation090, rotation315}) {
        // 64 squares can fill all 64 bits only if no two share one, so a full set proves the map
        // is a bijection.
        BitBoard seen = 0;
        for (int sq = 0; sq < 64; ++sq)
            seen |= 1ULL << map[sq];
        EXPECT_EQ(seen, ~0ULL);
    }
}

TEST_F(Tables, ShiftsOfShortDiagonalsAreZero) {
    struct Case {
        const int* shift;
        int square;
        int value;
    };
    // A shift brings the second square of a line down to bit 0, since the end squares never affect
    // an attack. The diagonal a3-b2-c1 has bits 3 to 5, so its shift is 4; rank 4 starts at bit
    // 24, so d4 has 25. Diagonals of one or two squares have no inner square and use 0.
    const Case cases[] = {
        {shift045, C1, 4},
        {shift045, A1, 0},
        {shift045, B1, 0},
        {shift045, sqAt('a', 2), 0},
        {shift045, sqAt('g', 8), 0},
        {shift045, sqAt('h', 7), 0},
        {shift045, sqAt('h', 8), 0},
        {shift315, F1, 4},
        {shift315, H1, 0},
        {shift315, G1, 0},
        {shift315, sqAt('h', 2), 0},
        {shift315, sqAt('a', 7), 0},
        {shift315, sqAt('b', 8), 0},
        {shift315, sqAt('a', 8), 0},
        {shift000, sqAt('d', 4), 25},
        {shift090, sqAt('d', 4), 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shift[c.square], c.value) << "square " << c.square;
}

TEST_F(Tables, AttackTableEdgeCases) {
    struct Case {
        const char* name;
        BitBoard actual;
        BitBoard expected;
    };
    const int a2 = sqAt('a', 2), a8 = sqAt('a', 8), d4 = sqAt('d', 4), h8 = sqAt('h', 8);
    // Bit 0 of an index is the line's second square: from a1 along the rank, 1 << 2 is d1, and on
    // the a-file, which counts down from a8, it is a5. On short diagonals the shift of 0 lets bits
    // of other diagonals into the index, so b1 must give a2 for index 0 and 63 alike.
    const Case cases[] = {
        {"rank a1 empty", RANK_ATTACKS[A1][0], squares({B1, C1, D1, E1, F1, G1, H1})},
        {"rank a1 man on d1", RANK_ATTACKS[A1][1 << 2], squares({B1, C1, D1})},
        {"file a1 empty", FILE_ATTACKS[A1][0], fileMask[1] & ~squareBit[A1]},
        {"file a8 man on a5", FILE_ATTACKS[a8][1 << 2],
         squares({sqAt('a', 7), sqAt('a', 6), sqAt('a', 5)})},
        {"diagonal b1 any index", DIAGA8H1_ATTACKS[B1][63], squares({a2})},
        {"diagonal b1 empty index", DIAGA8H1_ATTACKS[B1][0], squares({a2})},
        {"diagonal a1", DIAGA8H1_ATTACKS[A1][0] | DIAGA8H1_ATTACKS[A1][63], 0},
        {"diagonal d4 empty", DIAGA1H8_ATTACKS[d4][0],
         squares({A1, sqAt('b', 2), sqAt('c', 3), sqAt('e', 5), sqAt('f', 6), sqAt('g', 7), h8})},
        {"knight a1", KNIGHT_ATTACKS[A1], squares({sqAt('b', 3), C1 + 8})},
        {"king h8", KING_ATTACKS[h8], squares({sqAt('g', 8), sqAt('g', 7), sqAt('h', 7)})},
        {"white double e2", WHITE_PAWN_DOUBLE_MOVES[sqAt('e', 2)], squares({sqAt('e', 4)})},
        {"white double e3", WHITE_PAWN_DOUBLE_MOVES[sqAt('e', 3)], 0},
        {"black double d7", BLACK_PAWN_DOUBLE_MOVES[sqAt('d', 7)], squares({sqAt('d', 5)})},
        {"white pawn a2", WHITE_PAWN_ATTACKS[a2], squares({sqAt('b', 3)})},
        {"white pawn moves h8", WHITE_PAWN_MOVES[h8], 0},
        {"pawn mask north-east h4", PMASK_NE[sqAt('h', 4)], 0},
        {"pawn mask south-west b3", PMASK_SW[sqAt('b', 3)], squares({a2, A1})},
        {"pawn mask north d6", PMASK_N[sqAt('d', 6)], squares({sqAt('d', 7), sqAt('d', 8)})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    // The distance is the larger of the file and rank differences: b1 to c7 is one file and six
    // ranks, hence 6.
    EXPECT_EQ(kingDistance[A1][h8], 7);
    EXPECT_EQ(kingDistance[B1][sqAt('c', 7)], 6);
}

TEST_F(Tables, SlidingLookupsMatchARayWalk) {
    static const int ROOK_STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static const int BISHOP_STEPS[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    // The fixed seed makes a failing board come back on the next run.
    std::mt19937_64 random(12345);
    for (int trial = 0; trial < 400; ++trial) {
        // Sparse and dense boards both, so that long rays and near blockers occur.
        BitBoard occupied = random() & random();
        // The AND leaves about a quarter of the squares occupied, some 16; this OR raises that to
        // about five eighths, some 40.
        if (trial % 2)
            occupied |= random();
        Rotated r = rotate(occupied);
        for (int sq = 0; sq < 64; ++sq) {
            // Each lookup shifts its line down and keeps six bits, the inner squares. The slider's
            // own bit may be set or clear, as every square is tried whether occupied or not, and
            // the attacks must not depend on it.
            BitBoard rook = RANK_ATTACKS[sq][(r.layout000 >> shift000[sq]) & 63] |
                            FILE_ATTACKS[sq][(r.layout090 >> shift090[sq]) & 63];
            BitBoard bishop = DIAGA8H1_ATTACKS[sq][(r.layout045 >> shift045[sq]) & 63] |
                              DIAGA1H8_ATTACKS[sq][(r.layout315 >> shift315[sq]) & 63];
            ASSERT_EQ(rook, walkRays(sq, occupied, ROOK_STEPS, 4)) << "square " << sq;
            ASSERT_EQ(bishop, walkRays(sq, occupied, BISHOP_STEPS, 4)) << "square " << sq;
        }
    }
}

TEST_F(Tables, RandomStreamEqualsTheCLibraryRand) {
    // Seed 1 is where the C standard starts rand when srand is never called. The comparison holds
    // only with a C library whose generator is the one randomNext reproduces.
    std::srand(1);
    randomReset();
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(randomNext(), std::rand()) << "draw " << i;
}

TEST_F(Tables, KeysComeFromTheStartOfTheStream) {
    randomReset();
    uint64_t draws[5];
    for (uint64_t& draw : draws)
        draw = static_cast<uint64_t>(randomNext());
    // The side key takes the first five draws, so it must be made before the piece keys. Of the
    // last draw only the low four bits survive the shift by 60.
    EXPECT_EQ(sideKey,
              draws[0] ^ (draws[1] << 15) ^ (draws[2] << 30) ^ (draws[3] << 45) ^ (draws[4] << 60));
    uint64_t first = pieceSquareKey[0][0], last = pieceSquareKey[63][15];
    // A second start-up (and a stream already drawn from) yields the same keys.
    initHashKeys();
    // The stream stood five draws in when initHashKeys ran, so equal keys show that it resets the
    // stream itself.
    EXPECT_EQ(pieceSquareKey[0][0], first);
    EXPECT_EQ(pieceSquareKey[63][15], last);
    EXPECT_NE(first, last);
}

TEST_F(Tables, PieceAttributes) {
    EXPECT_STREQ(pieceLetters, " NPK BRQ NPK BRQ");
    EXPECT_EQ(PIECE_VALUE[WHITE_QUEEN], 900);
    EXPECT_EQ(PIECE_VALUE[BLACK_KING], 0);
    EXPECT_EQ(PIECE_UNITS[BLACK_ROOK], 5);
    EXPECT_EQ(PIECE_SIDE[BLACK_PAWN], 1);
    EXPECT_EQ(PIECE_BITBOARD[BLACK_BISHOP], &BoardState::blackBishops);
    // A packed move has the from square at bit 0, the to square at bit 6 and the king's code at
    // bits 12 and 20. Entry 0 is e1-g1 (4 to 6, code 3), entry 3 is e8-c8 (60 to 58, code 11).
    EXPECT_EQ(castleMove[0].uInt, 4u + (6u << 6) + (3u << 12) + (3u << 20));
    EXPECT_EQ(castleMove[3].uInt, 60u + (58u << 6) + (11u << 12) + (11u << 20));
}
