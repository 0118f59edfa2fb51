// Start-up construction of the board tables and keys, and the program's random stream.
#include "board/tables.h"

#include <cstdlib>

#include "board/state.h"

namespace {

// Multiplying by 1 << n shifts this constant left by n, and its top six bits then differ for each
// n from 0 to 63, so they can index bitScanTable. For n = 0 they read 1, for n = 1 they read 3. A
// replacement must keep that property, and code that looks up the table must use the same
// constant.
constexpr uint64_t DE_BRUIJN = 0x07EDD5E59A4E28C2ULL;

bool onBoard(int file, int rank) {
    return file >= 1 && file <= 8 && rank >= 1 && rank <= 8;
}

// The square (file, rank) as a set, empty off the board.
BitBoard bitAt(int file, int rank) {
    // The range test comes first because the step tables pass files and ranks outside 1..8. A
    // knight on a1 thus keeps just b3 and c2.
    return onBoard(file, rank) ? squareBit[squareOf[file][rank]] : 0;
}

// Squares of file `file` strictly above (direction 1) or below (direction -1) rank `rank`.
BitBoard fileSpan(int file, int rank, int direction) {
    BitBoard span = 0;
    // Callers pass f - 1 and f + 1, so file can be 0 or 9. File 0 would read the unfilled row of
    // squareOf as square 0, and file 9 would run past the array.
    if (file < 1 || file > 8)
        return 0;
    for (int r = rank + direction; r >= 1 && r <= 8; r += direction)
        span |= squareBit[squareOf[file][r]];
    return span;
}

// One line of up to 8 squares listed from its position 0, for the sliding tables.
struct Line {
    int squares[8];
    // Below 8 for the shorter diagonals. Entries from length onwards stay 0, which is also the
    // number of a1, so loops must stop at length.
    int length;
    int position; // the position of the square the line was built for
};

Line rankLine(int sq) {
    Line line{};
    for (int f = 1; f <= 8; ++f)
        line.squares[f - 1] = squareOf[f][rankOf[sq]];
    line.length = 8;
    line.position = fileOf[sq] - 1;
    return line;
}

// A file runs from rank 8 (position 0) down to rank 1, as its rotated layout stores it.
Line fileLine(int sq) {
    Line line{};
    for (int r = 8; r >= 1; --r)
        line.squares[8 - r] = squareOf[fileOf[sq]][r];
    line.length = 8;
    line.position = 8 - rankOf[sq];
    return line;
}

// The diagonal of constant file + rank, from its a-file or rank-8 end.
Line diagA8H1Line(int sq) {
    int f = fileOf[sq], r = rankOf[sq];
    Line line{};
    // The line starts on the a-file while file + rank is at most 8, otherwise on rank 8. For f6
    // the sum is 12, so it starts at d8 and f6 has position 2 (d8, e7, f6).
    int startFile = f + r <= 8 ? 1 : f + r - 8;
    int startRank = f + r <= 8 ? f + r - 1 : 8;
    line.position = f + r <= 8 ? f - 1 : 8 - r;
    line.length = 0;
    for (int ff = startFile, rr = startRank; onBoard(ff, rr); ++ff, --rr)
        line.squares[line.length++] = squareOf[ff][rr];
    return line;
}

// The diagonal of constant file - rank, from its lower end.
Line diagA1H8Line(int sq) {
    int f = fileOf[sq], r = rankOf[sq];
    Line line{};
    // The smaller coordinate is brought down to 1. For c5 (3, 5) the line starts at a3 and c5 has
    // position 2.
    int startFile = f < r ? 1 : f - r + 1;
    int startRank = f < r ? r - f + 1 : 1;
    line.position = f < r ? f - 1 : r - 1;
    line.length = 0;
    for (int ff = startFile, rr = startRank; onBoard(ff, rr); ++ff, ++rr)
        line.squares[line.length++] = squareOf[ff][rr];
    return line;
}

// Turns position masks into square sets: table[sq][o] is what a slider on sq reaches when the six
// inner positions of its line hold pattern o. Needs lineAttacks and the geometry filled first.
void fillSlidingTable(BitBoard table[64][64], Line (*lineOf)(int)) {
    for (int sq = 0; sq < 64; ++sq) {
        Line line = lineOf(sq);
        for (int o = 0; o < 64; ++o) {
            BitBoard attacks = 0;
            // On a diagonal shorter than 8, the high bits of o belong to other lines. They can
            // only change positions beyond the end, which this bound drops.
            for (int j = 0; j < line.length; ++j)
                if (lineAttacks[line.position][o] & (1 << j))
                    attacks |= squareBit[line.squares[j]];
            table[sq][o] = attacks;
        }
    }
}

// Walks outwards from position p both ways until a man stops it. The blocker's square is included
// whatever its colour, so own men must be masked out by the user of the tables. Example: p = 3, o
// = 18 puts men on positions 2 and 5; the reach is 4, 5 and 2, giving 52.
void fillLineAttacks() {
    for (int p = 0; p < 8; ++p)
        for (int o = 0; o < 64; ++o) {
            // Position k + 1 is occupied when bit k of o is set; the end positions never block.
            auto occupied = [o](int position) {
                return position >= 1 && position <= 6 && (o & (1 << (position - 1))) != 0;
            };
            int reach = 0;
            for (int q = p + 1; q <= 7; ++q) {
                reach |= 1 << q;
                if (occupied(q))
                    break;
            }
            for (int q = p - 1; q >= 0; --q) {
                reach |= 1 << q;
                if (occupied(q))
                    break;
            }
            lineAttacks[p][o] = static_cast<uint8_t>(reach);
        }
}

// Bit numbers of the rotated layouts: the diagonals one after another, each by increasing file.
void fillRotations() {
    // Numbering must follow the order in which diagA8H1Line lists its squares, by increasing file,
    // so that one shift brings a whole diagonal to consecutive bits. Here a1 gets bit 0, a2 bit 1,
    // b1 bit 2, a3 bit 3.
    int bit = 0;
    for (int sum = 2; sum <= 16; ++sum)
        for (int f = 1; f <= 8; ++f)
            if (onBoard(f, sum - f))
                rotation045[squareOf[f][sum - f]] = bit++;
    bit = 0;
    for (int difference = 7; difference >= -7; --difference)
        for (int f = 1; f <= 8; ++f)
            if (onBoard(f, f - difference))
                rotation315[squareOf[f][f - difference]] = bit++;
    for (int sq = 0; sq < 64; ++sq) {
        // Each file takes eight bits from rank 8 down, the order of fileLine: a8 is bit 0, a1 bit
        // 7.
        rotation090[sq] = 8 * (fileOf[sq] - 1) + (8 - rankOf[sq]);
        rotatedBit045[sq] = 1ULL << rotation045[sq];
        rotatedBit090[sq] = 1ULL << rotation090[sq];
        rotatedBit315[sq] = 1ULL << rotation315[sq];
    }
    for (int sq = 0; sq < 64; ++sq) {
        int f = fileOf[sq], r = rankOf[sq];
        // The extra 1 skips the end square of the line, which never blocks, so bit 0 of the index
        // is position 1.
        shift000[sq] = 8 * (r - 1) + 1;
        shift090[sq] = 8 * (f - 1) + 1;
        Line up = diagA8H1Line(sq);
        // Lines of one or two squares have no inner square, and their attacks are the same for
        // every index, so shift 0 serves. Without this case h8, at bit 63, would get a shift of
        // 64, which is undefined for a 64-bit value.
        shift045[sq] = up.length < 3 ? 0 : rotation045[up.squares[0]] + 1;
        Line down = diagA1H8Line(sq);
        shift315[sq] = down.length < 3 ? 0 : rotation315[down.squares[0]] + 1;
    }
}

// Each draw has 31 bits, so the shifted draws overlap and together cover all 64; of e only the low
// four bits survive. The separate statements fix the order of the draws, which a single expression
// would leave to the compiler, and with it the keys.
uint64_t drawKey() {
    uint64_t a = static_cast<uint64_t>(randomNext());
    uint64_t b = static_cast<uint64_t>(randomNext());
    uint64_t c = static_cast<uint64_t>(randomNext());
    uint64_t d = static_cast<uint64_t>(randomNext());
    uint64_t e = static_cast<uint64_t>(randomNext());
    return a ^ (b << 15) ^ (c << 30) ^ (d << 45) ^ (e << 60);
}

} // namespace

// The order inside matters: squareOf, fileOf and rankOf must be ready before fillRotations, and
// squareBit before the masks are gathered.
void initGeometryTables() {
    for (int n = 0; n < 64; ++n)
        bitScanTable[((1ULL << n) * DE_BRUIJN) >> 58] = n;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r)
            squareOf[f][r] = 8 * (r - 1) + (f - 1);
    for (int sq = 0; sq < 64; ++sq) {
        squareBit[sq] = 1ULL << sq;
        fileOf[sq] = sq % 8 + 1;
        rankOf[sq] = sq / 8 + 1;
    }
    fillRotations();
    for (int i = 0; i <= 8; ++i)
        rankMask[i] = fileMask[i] = 0;
    for (int sq = 0; sq < 64; ++sq) {
        rankMask[rankOf[sq]] |= squareBit[sq];
        fileMask[fileOf[sq]] |= squareBit[sq];
    }
    castleMove[0] = makeMoveValue(4, 6, WHITE_KING, EMPTY, WHITE_KING);
    castleMove[1] = makeMoveValue(4, 2, WHITE_KING, EMPTY, WHITE_KING);
    castleMove[2] = makeMoveValue(60, 62, BLACK_KING, EMPTY, BLACK_KING);
    castleMove[3] = makeMoveValue(60, 58, BLACK_KING, EMPTY, BLACK_KING);
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            int fileGap = std::abs(fileOf[a] - fileOf[b]);
            int rankGap = std::abs(rankOf[a] - rankOf[b]);
            // A king needs as many steps as the larger gap: a1 to c6 has gaps 2 and 5, so the
            // distance is 5.
            kingDistance[a][b] = fileGap > rankGap ? fileGap : rankGap;
        }
}

// Resetting the stream first gives the same keys on every run. Keys are drawn for unused codes
// too; skipping them or changing the loop order would change the keys that follow.
void initHashKeys() {
    randomReset();
    sideKey = drawKey();
    for (int sq = 0; sq < 64; ++sq)
        for (int code = 0; code < 16; ++code)
            pieceSquareKey[sq][code] = drawKey();
}

void initAttackTables() {
    static const int KNIGHT_STEPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                           {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int sq = 0; sq < 64; ++sq) {
        int f = fileOf[sq], r = rankOf[sq];
        PMASK_N[sq] = fileSpan(f, r, 1);
        PMASK_S[sq] = fileSpan(f, r, -1);
        PMASK_NE[sq] = fileSpan(f + 1, r, 1);
        PMASK_SE[sq] = fileSpan(f + 1, r, -1);
        PMASK_NW[sq] = fileSpan(f - 1, r, 1);
        PMASK_SW[sq] = fileSpan(f - 1, r, -1);
        // Unlike the other PMASK tables, the east and west ones hold just the adjacent square, not
        // a span.
        PMASK_E[sq] = bitAt(f + 1, r);
        PMASK_W[sq] = bitAt(f - 1, r);

        KNIGHT_ATTACKS[sq] = KING_ATTACKS[sq] = 0;
        for (const auto& step : KNIGHT_STEPS)
            KNIGHT_ATTACKS[sq] |= bitAt(f + step[0], r + step[1]);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if (df != 0 || dr != 0)
                    KING_ATTACKS[sq] |= bitAt(f + df, r + dr);
        WHITE_PAWN_ATTACKS[sq] = bitAt(f - 1, r + 1) | bitAt(f + 1, r + 1);
        WHITE_PAWN_MOVES[sq] = bitAt(f, r + 1);
        // Depends on the start rank alone; whether the square passed over is empty must be tested
        // separately. The same holds for Black below.
        WHITE_PAWN_DOUBLE_MOVES[sq] = r == 2 ? bitAt(f, 4) : 0;
        BLACK_PAWN_ATTACKS[sq] = bitAt(f - 1, r - 1) | bitAt(f + 1, r - 1);
        BLACK_PAWN_MOVES[sq] = bitAt(f, r - 1);
        BLACK_PAWN_DOUBLE_MOVES[sq] = r == 7 ? bitAt(f, 5) : 0;

        EAST_NEIGHBOUR[sq] = bitAt(f + 1, r);
        WEST_NEIGHBOUR[sq] = bitAt(f - 1, r);
        NORTHEAST_NEIGHBOUR[sq] = bitAt(f + 1, r + 1);
        NORTHWEST_NEIGHBOUR[sq] = bitAt(f - 1, r + 1);
        SOUTHEAST_NEIGHBOUR[sq] = bitAt(f + 1, r - 1);
        SOUTHWEST_NEIGHBOUR[sq] = bitAt(f - 1, r - 1);
    }
    // Must precede the four calls below, which read lineAttacks.
    fillLineAttacks();
    fillSlidingTable(RANK_ATTACKS, rankLine);
    fillSlidingTable(FILE_ATTACKS, fileLine);
    fillSlidingTable(DIAGA8H1_ATTACKS, diagA8H1Line);
    fillSlidingTable(DIAGA1H8_ATTACKS, diagA1H8Line);
}

void initPieceAttributes() {
    // Indexed by the low three bits of a code, so the knight comes before the pawn. Indexes 0 and
    // 4 name no man, and the king counts 0. Code 14 gives type 6 and side 1: a black rook, 500.
    static const int TYPE_VALUE[8] = {0, 300, 100, 0, 0, 300, 500, 900};
    static const int TYPE_UNITS[8] = {0, 3, 1, 0, 0, 3, 5, 9};
    BitBoard BoardState::*const WHITE_BOARDS[8] = {
        nullptr, &BoardState::whiteKnights, &BoardState::whitePawns, &BoardState::whiteKing,
        nullptr, &BoardState::whiteBishops, &BoardState::whiteRooks, &BoardState::whiteQueens};
    BitBoard BoardState::*const BLACK_BOARDS[8] = {
        nullptr, &BoardState::blackKnights, &BoardState::blackPawns, &BoardState::blackKing,
        nullptr, &BoardState::blackBishops, &BoardState::blackRooks, &BoardState::blackQueens};
    for (int code = 0; code < 16; ++code) {
        int type = code & 7;
        PIECE_VALUE[code] = TYPE_VALUE[type];
        PIECE_UNITS[code] = TYPE_UNITS[type];
        PIECE_SIDE[code] = code >> 3;
        PIECE_BITBOARD[code] = (code & BLACK) ? BLACK_BOARDS[type] : WHITE_BOARDS[type];
        PAWN_SIGNATURE_MASK[code] = (type == PAWN || type == KING) ? ~0ULL : 0;
    }
}

// Geometry has to come first because the attack tables are built from squareBit, squareOf and the
// line functions.
void initBoardTables() {
    initGeometryTables();
    initHashKeys();
    initAttackTables();
    initPieceAttributes();
}

int randomNext() {
    if (randomIndex == 0)
        randomReset();
    // The sum of the values 3 and 31 places back, wrapping modulo 2^32 by unsigned arithmetic.
    uint32_t value =
        randomRing[(randomIndex - 3) % RANDOM_RING] + randomRing[(randomIndex - 31) % RANDOM_RING];
    randomRing[randomIndex % RANDOM_RING] = value;
    // The index only matters modulo the ring size; keeping it at or above the largest lag
    // (31) lets the subtractions above stay non-negative.
    if (++randomIndex == 2 * RANDOM_RING)
        randomIndex = RANDOM_RING;
    // Dropping the low bit keeps the result within 0..2^31 - 1, never negative.
    return static_cast<int>(value >> 1);
}

void randomReset() {
    // The seed-1 state: a Lehmer sequence modulo 2^31 - 1, its first three words repeated.
    int32_t word = 1;
    randomRing[0] = 1;
    for (int i = 1; i < 31; ++i) {
        // Splitting word this way computes 16807 * word modulo 2^31 - 1 without leaving 32-bit
        // range; a negative result is brought back by adding the modulus. From 1 the next word is
        // 16807.
        int32_t high = word / 127773;
        int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        randomRing[i] = static_cast<uint32_t>(word);
    }
    for (int i = 31; i < RANDOM_RING; ++i)
        randomRing[i] = randomRing[i - 31];
    // Set before the draws below: with the index still 0, randomNext would call back into this
    // function without end.
    randomIndex = RANDOM_RING;
    for (int i = 0; i < 310; ++i)
        randomNext();
}

// The caller owns the state, and any start value works, 0 included. Only the addition advances it;
// the mixing acts on a copy, and as each of its steps is reversible, different states give
// different results.
uint64_t nextSplitMix(uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
