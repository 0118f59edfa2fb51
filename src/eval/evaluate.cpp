// Static evaluation: pawn structure, passed pawns and king shelter (cached in the pawn table),
// kings, pieces, castling and material balance, on top of the board's running sums.
#include "eval/evaluate.h"

#include <climits>

#include "board/attack.h"
#include "board/state.h"
#include "eval/network.h"
#include "eval/pawnHash.h"

namespace {

// White's tables as seen from White's side of the board: row 0 is rank 8, column 0 file a.
// clang-format off
const int PAWN_PICTURE[8][8] = {
    {  0,   0,   0,   0,   0,   0,   0,   0},
    { 27,  32,  37,  42,  42,  37,  32,  27},
    { 18,  22,  26,  28,  28,  26,  22,  18},
    {  7,  10,  13,  16,  16,  13,  10,   7},
    {  2,   4,   6,   8,   8,   6,   4,   2},
    {  1,   2,   3, -10, -10,   3,   2,   1},
    {  0,   0,   0, -40, -40,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
};
// The -30 on b1 and g1 makes a knight on its home square worth 20 less than elsewhere on the edge,
// so developing pays: b1 to c3 goes from -30 to 5, a gain of 35.
const int KNIGHT_PICTURE[8][8] = {
    {-10, -10, -10, -10, -10, -10, -10, -10},
    {-10,   0,   0,   0,   0,   0,   0, -10},
    {-10,   0,   5,   5,   5,   5,   0, -10},
    {-10,   0,   5,  10,  10,   5,   0, -10},
    {-10,   0,   5,  10,  10,   5,   0, -10},
    {-10,   0,   5,   5,   5,   5,   0, -10},
    {-10,   0,   0,   0,   0,   0,   0, -10},
    {-10, -30, -10, -10, -10, -10, -30, -10},
};
// The home squares c1 and f1 hold -20, so a bishop gains at least 10 by leaving for any other
// square.
const int BISHOP_PICTURE[8][8] = {
    {-10, -10, -10, -10, -10, -10, -10, -10},
    {-10,   0,   0,   0,   0,   0,   0, -10},
    {-10,   0,   5,   5,   5,   5,   0, -10},
    {-10,   0,   5,  10,  10,   5,   0, -10},
    {-10,   0,   5,  10,  10,   5,   0, -10},
    {-10,   0,   5,   5,   5,   5,   0, -10},
    {-10,   0,   0,   0,   0,   0,   0, -10},
    {-10, -10, -20, -10, -10, -20, -10, -10},
};
const int ROOK_PICTURE[8][8] = {
    {  0,   0,   0,   0,   0,   0,   0,   0},
    { 10,  10,  10,  10,  10,  10,  10,  10},
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
    { -5,   0,   0,   0,   0,   0,   0,  -5},
};
// The same read from the top or from the bottom, so a queen is worth the same to both colours on a
// given square.
const int QUEEN_PICTURE[8][8] = {
    { -2,  -2,  -2,  -2,  -2,  -2,  -2,  -2},
    { -2,   8,   5,   5,   5,   5,   8,  -2},
    { -2,   3,   3,   5,   5,   3,   3,  -2},
    { -2,   2,   5,   4,   4,   5,   2,  -2},
    { -2,   2,   5,   4,   4,   5,   2,  -2},
    { -2,   3,   3,   5,   5,   3,   3,  -2},
    { -2,   8,   5,   5,   5,   5,   8,  -2},
    { -2,  -2,  -2,  -2,  -2,  -2,  -2,  -2},
};
// The castled squares c1 and g1 stand highest and d1 and f1 lose 20, so a king stuck next to its
// home square costs more than one that has not moved. kingTerms fades these values out as the
// opponent's material goes.
const int KING_MIDDLE_PICTURE[8][8] = {
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-20, -20, -20, -20, -20, -20, -20, -20},
    {  0,  20,  40, -20,   0, -20,  40,  20},
};
// clang-format on
// Passed-pawn bonus by rank for White (index rank 1..8); the rook-pawn gets more on rank 7.
const int PASSED_BY_RANK[9] = {0, 0, 0, 0, 5, 15, 20, 30, 0};
// Replaces the table's 30 for the a- and h-pawn, and is not added to it.
constexpr int PASSED_ROOK_PAWN_ON_SEVENTH = 35;

int minimum(int a, int b) {
    return a < b ? a : b;
}
int absolute(int a) {
    return a < 0 ? -a : a;
}

// White's value on a square of a picture, and Black's (the rank mirror). Squares are 0..63
// with a1 = 0; ranks and files are 1-based.
int whitePictureValue(const int (&picture)[8][8], int sq) {
    // Square 28 is e4: file 5, rank 4, so White reads row 4, column 4, which is 8 in the pawn
    // picture.
    int file = sq % 8 + 1, rank = sq / 8 + 1;
    return picture[8 - rank][file - 1];
}
int blackPictureValue(const int (&picture)[8][8], int sq) {
    // No flip of the rank here: Black's pawn on e4 (square 28) reads row 3, column 4, which is 16,
    // the value White's pawn has on e5.
    int file = sq % 8 + 1, rank = sq / 8 + 1;
    return picture[rank - 1][file - 1];
}

// A piece code is the colour plus the type, so one picture fills one row for each colour. Both
// values are positive when good for their owner; evaluate subtracts Black's sum.
void fillPieceTable(int type, const int (&picture)[8][8]) {
    for (int sq = 0; sq < 64; sq++) {
        PIECE_SQUARE_VALUE[WHITE + type][sq] = whitePictureValue(picture, sq);
        PIECE_SQUARE_VALUE[BLACK + type][sq] = blackPictureValue(picture, sq);
    }
}

} // namespace

// The king's rows stay zero on purpose: the worth of its square depends on the opponent's
// remaining material, which a fixed running sum cannot express, so it goes into the two king
// tables instead.
void initPieceSquareTables() {
    for (auto& codeRow : PIECE_SQUARE_VALUE)
        for (int& value : codeRow)
            value = 0;
    fillPieceTable(PAWN, PAWN_PICTURE);
    fillPieceTable(KNIGHT, KNIGHT_PICTURE);
    fillPieceTable(BISHOP, BISHOP_PICTURE);
    fillPieceTable(ROOK, ROOK_PICTURE);
    fillPieceTable(QUEEN, QUEEN_PICTURE);
    for (int sq = 0; sq < 64; sq++) {
        int file = sq % 8 + 1, rank = sq / 8 + 1;
        KING_MIDDLE_VALUE[0][sq] = whitePictureValue(KING_MIDDLE_PICTURE, sq);
        KING_MIDDLE_VALUE[1][sq] = blackPictureValue(KING_MIDDLE_PICTURE, sq);
        // Symmetric in the ranks, so both colours share it.
        int centrality = 10 * (minimum(file, 9 - file) + minimum(rank, 9 - rank)) - 20;
        // The value runs from 0 in a corner (10 * (1 + 1) - 20) to 60 on the four centre squares
        // (10 * (4 + 4) - 20).
        KING_END_VALUE[0][sq] = centrality;
        KING_END_VALUE[1][sq] = centrality;
        int whitePassed = PASSED_BY_RANK[rank];
        // Black's pawns advance toward rank 1, so the rank is mirrored: a black pawn on rank 2
        // reads index 7 and gets 30.
        int blackPassed = PASSED_BY_RANK[9 - rank];
        bool rookFile = file == 1 || file == 8;
        if (rookFile && rank == 7)
            whitePassed = PASSED_ROOK_PAWN_ON_SEVENTH;
        if (rookFile && rank == 2)
            blackPassed = PASSED_ROOK_PAWN_ON_SEVENTH;
        PASSED_PAWN_VALUE[0][sq] = whitePassed;
        PASSED_PAWN_VALUE[1][sq] = blackPassed;
        // For a dark-squared bishop: -100 on the dark corners a1 and h8 (file + rank is 2 or 16,
        // seven away from 9), rising to -30 along the diagonal from a8 to h1. The lone king is
        // thus worth least where it can be mated.
        DARK_CORNER_VALUE[sq] = -30 - 10 * absolute(file + rank - 9);
        // The mirror case for a light-squared bishop: -100 on a8 and h1, -30 along the diagonal
        // from a1 to h8.
        LIGHT_CORNER_VALUE[sq] = -30 - 10 * absolute(file - rank);
    }
}

void initEvalTables() {
    // The loop only adds bits to these two sets, so they must start empty.
    LIGHT_SQUARES = 0;
    DARK_SQUARES = 0;
    for (int sq = 0; sq < 64; sq++) {
        // Takes in the neighbouring files beside, ahead of and behind the square, because a pawn
        // anywhere on them keeps its neighbour from being isolated.
        ADJACENT_FILES[sq] =
            PMASK_W[sq] | PMASK_E[sq] | PMASK_NW[sq] | PMASK_NE[sq] | PMASK_SW[sq] | PMASK_SE[sq];
        SUPPORT_MASK_WHITE[sq] = PMASK_SW[sq] | PMASK_SE[sq];
        SUPPORT_MASK_BLACK[sq] = PMASK_NW[sq] | PMASK_NE[sq];
        // The enemy pawns that matter to a passed pawn are those ahead on its own file, which
        // block it, and those ahead on the neighbouring files, which can capture it.
        PASSED_MASK_WHITE[sq] = PMASK_N[sq] | PMASK_NW[sq] | PMASK_NE[sq];
        PASSED_MASK_BLACK[sq] = PMASK_S[sq] | PMASK_SW[sq] | PMASK_SE[sq];
        NEIGHBOUR_SQUARES[sq] = EAST_NEIGHBOUR[sq] | WEST_NEIGHBOUR[sq] | NORTHEAST_NEIGHBOUR[sq] |
                                NORTHWEST_NEIGHBOUR[sq] | SOUTHEAST_NEIGHBOUR[sq] |
                                SOUTHWEST_NEIGHBOUR[sq];
        // The square itself has to stay out of this mask, or the pawn standing there would defeat
        // the test for being alone on its file.
        FILE_REST[sq] = PMASK_N[sq] | PMASK_S[sq];
        // a1 gives an even sum and is dark; h1 gives an odd one and is light.
        if ((fileOf[sq] + rankOf[sq]) % 2 == 1)
            LIGHT_SQUARES |= squareBit[sq];
        else
            DARK_SQUARES |= squareBit[sq];
    }
    for (int i = 0; i < SCALE_ENTRIES; i++) {
        // Sixteenths again, so 32 doubles the passed-pawn score against an opponent with little
        // material and 16 leaves it as it is.
        PASSED_SCALE[i] = i <= 6 ? 32 : i == 7 ? 20 : i == 8 ? 18 : 16;
        // Shelter counts for nothing against an opponent without material and reaches its full 16
        // at index 8.
        SHELTER_SCALE[i] = minimum(2 * i, 16);
        // The end and middle weights add up to 16 for every index, so the two king tables are
        // blended: at index 8 the end table has 5 parts and the middle table 11.
        KING_END_SCALE[i] = i <= 6 ? 16 : i == 7 ? 10 : i == 8 ? 5 : 0;
        KING_MIDDLE_SCALE[i] = 16 - KING_END_SCALE[i];
    }
}

namespace {

// One file in front of a king: the nearest of the three ranks from firstRank on (2 to 4 for
// White, 7 to 5 for Black; step +1 or -1) that holds an own pawn, and the nearest that holds an
// enemy pawn, each scored by its distance (or the value for none).
int shelterFile(BitBoard own, BitBoard enemy, int file, int firstRank, int step) {
    // The own and the enemy pawn are judged independently and added. The best file is 10 + 7 = 17
    // (own pawn unmoved, no enemy pawn on the three ranks), the worst -24 - 22 = -46.
    int value;
    if (own & squareBit[squareOf[file][firstRank]])
        value = 10;
    else if (own & squareBit[squareOf[file][firstRank + step]])
        value = -12;
    else if (own & squareBit[squareOf[file][firstRank + 2 * step]])
        value = -18;
    else
        value = -24;
    if (enemy & squareBit[squareOf[file][firstRank]])
        value += -22;
    else if (enemy & squareBit[squareOf[file][firstRank + step]])
        value += -19;
    else if (enemy & squareBit[squareOf[file][firstRank + 2 * step]])
        value += -12;
    else
        value += 7;
    return value;
}

} // namespace

// The ranks are fixed, whatever rank the king is on. The signature with a file alone is what lets
// shelterScore take this function or Black's as its parameter.
int whiteShelterFile(int file) {
    return shelterFile(board.whitePawns, board.blackPawns, file, 2, 1);
}

int blackShelterFile(int file) {
    return shelterFile(board.blackPawns, board.whitePawns, file, 7, -1);
}

namespace {

// Granted to each passed pawn before the rank bonus, which is 0 up to the third rank, so even an
// unmoved passed pawn earns this much.
constexpr int PASSED_BASE = 30;
constexpr int PASSED_NEIGHBOUR_BONUS = 5;
constexpr int PASSED_ADVANCED_BONUS = 5;
constexpr int PASSED_KING_ESCORT_BONUS = 5;
// The constants named PENALTY are positive and get subtracted from their owner's score; the two
// SHELTER constants below carry their minus sign and are added.
constexpr int DOUBLED_PENALTY = 15;
constexpr int ISOLATED_PENALTY = 30;
constexpr int BACKWARD_PENALTY = 12;
constexpr int ALONE_ON_FILE_BONUS = 20;
constexpr int NO_A_OR_H_PAWN_SHELTER = -50;
constexpr int OPEN_CENTRE_FILE_SHELTER = -30;
constexpr int BISHOP_PAIR_BONUS = 30;
constexpr int BISHOP_PAWN_COLOUR_PENALTY = 4;
constexpr int BISHOP_MOBILITY_WEIGHT = 3;
constexpr int BLOCKED_ROOK_PENALTY = 20;
constexpr int UNCASTLED_PENALTY = 20;
constexpr int QUEEN_BALANCE = 60;
constexpr int PIECE_BALANCE = 120;
constexpr int EXCHANGE_BALANCE = 30;

// Index into the scale tables; more than the table covers needs many promoted pieces.
int scaleIndex(int totalUnits) {
    // Units are halved, so 12 and 13 both give index 6. The cap keeps the index inside the tables.
    int index = totalUnits >> 1;
    return index < SCALE_ENTRIES ? index : SCALE_ENTRIES - 1;
}

// A scaled term in sixteenths; the shift rounds toward minus infinity on negative terms.
int scaled(int term, int sixteenths) {
    // 50 * 20 gives 1000 and so 62, while -5 * 10 gives -50 and so -4, not -3. Callers scale each
    // side's term before subtracting, so equal terms with equal weights still cancel exactly.
    return (term * sixteenths) >> 4;
}

// The shelter of a king from its file: the a-file test counts only the king's own pawns, the
// h-file test pawns of either colour (the two wings are deliberately not judged alike), and
// only the third file's value is halved.
int shelterScore(int kingSquare, BitBoard ownPawns, int (*fileValue)(int)) {
    const BitBoard allPawns = board.whitePawns | board.blackPawns;
    const int file = fileOf[kingSquare];
    if (file <= 3) {
        // A missing own a-pawn costs 50, more than the worst value the file function can return
        // (-46). Testing the mask first keeps that case apart from a pawn that has merely advanced
        // out of the three ranks.
        int first = (fileMask[1] & ownPawns) == 0 ? NO_A_OR_H_PAWN_SHELTER : fileValue(1);
        return first + fileValue(2) + fileValue(3) / 2;
    }
    if (file >= 6) {
        int first = (fileMask[8] & allPawns) == 0 ? NO_A_OR_H_PAWN_SHELTER : fileValue(8);
        return first + fileValue(7) + fileValue(6) / 2;
    }
    // Only files 4 and 5 get here, so the loop stays within files 3 to 6. Each of the three files
    // without any pawn costs 30, giving a score from 0 down to -90.
    int score = 0;
    for (int f = file - 1; f <= file + 1; f++)
        if ((fileMask[f] & allPawns) == 0)
            score += OPEN_CENTRE_FILE_SHELTER;
    return score;
}

// The six pawn-and-king terms of the board from scratch; the signature is left for the caller.
void computePawnTerms(PawnEntry& terms) {
    // The results depend on the pawns and on both king squares and are cached under
    // board.pawnSignature. A term that reads anything else would come back stale from the table,
    // so it belongs in evaluate.
    const BitBoard whitePawns = board.whitePawns, blackPawns = board.blackPawns;
    const BitBoard allPawns = whitePawns | blackPawns;
    int pawnScore = 0, passedScore = 0;
    // Each pass takes one pawn out of the copy, which ends the loop; the board's own set is not
    // touched.
    for (BitBoard pawns = whitePawns; pawns != 0;) {
        const int sq = firstOne(pawns);
        pawns ^= squareBit[sq];
        const int rank = rankOf[sq];
        pawnScore += PAWN_NEAR_KING[kingDistance[sq][board.blackKingSquare]];
        // Only enemy pawns are tested, so both pawns of a doubled pair can count as passed.
        if ((PASSED_MASK_WHITE[sq] & blackPawns) == 0) {
            // A white pawn on e6 gets 30 + 20 here and 5 more below for its rank, 55 in all before
            // scaling.
            passedScore += PASSED_BASE + PASSED_PAWN_VALUE[0][sq];
            if (NEIGHBOUR_SQUARES[sq] & whitePawns)
                passedScore += PASSED_NEIGHBOUR_BONUS;
            // The king's escort counts only from the sixth rank on, since its test is nested in
            // this one.
            if (rank >= 6) {
                passedScore += PASSED_ADVANCED_BONUS;
                if (KING_ATTACKS[sq] & board.whiteKing)
                    passedScore += PASSED_KING_ESCORT_BONUS;
            }
        }
        // Looks ahead only, so the rear pawn pays and the front one does not: two pawns on a file
        // cost 15, three cost 30.
        if (PMASK_N[sq] & whitePawns)
            pawnScore -= DOUBLED_PENALTY;
        if ((ADJACENT_FILES[sq] & whitePawns) == 0)
            pawnScore -= ISOLATED_PENALTY;
        // A pawn on rank 2 is exempt because no pawn can stand behind it. An isolated pawn further
        // up also lacks support, so it pays both penalties, 30 + 12, unless a black pawn stands
        // ahead on its file.
        if (rank >= 3 && (SUPPORT_MASK_WHITE[sq] & whitePawns) == 0 &&
            (PMASK_N[sq] & blackPawns) == 0)
            pawnScore -= BACKWARD_PENALTY;
        // Pawns of either colour spoil this bonus. It softens the penalties above: an isolated
        // pawn on rank 4, alone on its file, nets -30 - 12 + 20 = -22 before its nearness to the
        // king.
        if ((FILE_REST[sq] & allPawns) == 0)
            pawnScore += ALONE_ON_FILE_BONUS;
    }
    terms.whitePawnScore = pawnScore;
    terms.whitePassedScore = passedScore;

    // Black's pass reuses both sums, so they must be cleared. Its results are positive when good
    // for Black, and evaluate subtracts them.
    pawnScore = 0;
    passedScore = 0;
    for (BitBoard pawns = blackPawns; pawns != 0;) {
        const int sq = firstOne(pawns);
        pawns ^= squareBit[sq];
        const int rank = rankOf[sq];
        pawnScore += PAWN_NEAR_KING[kingDistance[sq][board.whiteKingSquare]];
        if ((PASSED_MASK_BLACK[sq] & whitePawns) == 0) {
            passedScore += PASSED_BASE + PASSED_PAWN_VALUE[1][sq];
            if (NEIGHBOUR_SQUARES[sq] & blackPawns)
                passedScore += PASSED_NEIGHBOUR_BONUS;
            // Ranks 3 and 2 are Black's sixth and seventh.
            if (rank <= 3) {
                passedScore += PASSED_ADVANCED_BONUS;
                if (KING_ATTACKS[sq] & board.blackKing)
                    passedScore += PASSED_KING_ESCORT_BONUS;
            }
        }
        if (PMASK_S[sq] & blackPawns)
            pawnScore -= DOUBLED_PENALTY;
        if ((ADJACENT_FILES[sq] & blackPawns) == 0)
            pawnScore -= ISOLATED_PENALTY;
        // The mirror of White's test: a black pawn on rank 7 has no rank behind it that could hold
        // a supporter.
        if (rank <= 6 && (SUPPORT_MASK_BLACK[sq] & blackPawns) == 0 &&
            (PMASK_S[sq] & whitePawns) == 0)
            pawnScore -= BACKWARD_PENALTY;
        if ((FILE_REST[sq] & allPawns) == 0)
            pawnScore += ALONE_ON_FILE_BONUS;
    }
    terms.blackPawnScore = pawnScore;
    terms.blackPassedScore = passedScore;

    terms.whiteShelterScore =
        shelterScore(board.whiteKingSquare, board.whitePawns, whiteShelterFile);
    terms.blackShelterScore =
        shelterScore(board.blackKingSquare, board.blackPawns, blackShelterFile);
}

// Keeps the counters clear of signed overflow while keeping their ratios.
void halveCountersAtLimit(int counter) {
    // Called right after an increment, so a counter that reaches the limit is halved before it can
    // be raised again. Collisions need no call of their own: they are counted only on a miss, at
    // most once each.
    if (counter == INT_MAX) {
        pawnHits /= 2;
        pawnMisses /= 2;
        pawnCollisions /= 2;
    }
}

// The pawn-and-king terms from the pawn table, computing and storing them on a miss.
void fetchPawnTerms(PawnEntry& terms) {
    const uint64_t signature = board.pawnSignature;
    PawnEntry* slot = pawnSlot(signature);
    // A zero signature is indistinguishable from an empty slot, so it never uses the table.
    if (slot != nullptr && signature != 0 && slot->signature == signature) {
        // Copies the whole entry, so later changes to the table cannot alter the terms the caller
        // works with.
        terms = *slot;
        halveCountersAtLimit(++pawnHits);
        return;
    }
    // Without a slot the terms are still computed in full; the table affects only speed, not the
    // score.
    computePawnTerms(terms);
    terms.signature = signature;
    // The new entry always replaces the old one. A nonzero signature found here belongs to another
    // position, since an equal one would have been a hit, so it counts as a collision.
    if (slot != nullptr && signature != 0) {
        if (slot->signature != 0)
            pawnCollisions++;
        *slot = terms;
    }
    halveCountersAtLimit(++pawnMisses);
}

// King, bishop and knight against the bare king: the corner term of the lone king's square,
// by the colour of the bishop that can drive it into a corner. 0 when not that ending, with
// applies set accordingly.
int bishopKnightCornerTerm(bool& applies) {
    // Set before the first return, so that each path out leaves the flag defined.
    applies = false;
    if (board.whitePawns != 0 || board.blackPawns != 0)
        return 0;
    // Six units with both a bishop and a knight present leave room for just one of each.
    if (board.whitePieceUnits == 0 && board.blackPieceUnits == 6 && board.blackBishops != 0 &&
        board.blackKnights != 0) {
        applies = true;
        // White is the bare side, so the negative table value is already right from White's view:
        // with a dark-squared bishop the white king on a1 gives -100.
        return (board.blackBishops & LIGHT_SQUARES) == 0
                   ? DARK_CORNER_VALUE[board.whiteKingSquare]
                   : LIGHT_CORNER_VALUE[board.whiteKingSquare];
    }
    if (board.blackPieceUnits == 0 && board.whitePieceUnits == 6 && board.whiteBishops != 0 &&
        board.whiteKnights != 0) {
        applies = true;
        // White is winning here, so the sign is turned: a black king on a8 against a light-squared
        // bishop gives +100.
        return -((board.whiteBishops & LIGHT_SQUARES) == 0
                     ? DARK_CORNER_VALUE[board.blackKingSquare]
                     : LIGHT_CORNER_VALUE[board.blackKingSquare]);
    }
    return 0;
}

// The indices are crossed on purpose: each king is weighed by the other side's material. With
// blackIndex 8 a white king on g1 gets 40 * 11 >> 4 = 27 from the middle table and 10 * 5 >> 4 = 3
// from the end table, 30 together.
int kingTerms(int whiteIndex, int blackIndex) {
    const int wk = board.whiteKingSquare, bk = board.blackKingSquare;
    return scaled(KING_MIDDLE_VALUE[0][wk], KING_MIDDLE_SCALE[blackIndex]) +
           scaled(KING_END_VALUE[0][wk], KING_END_SCALE[blackIndex]) -
           scaled(KING_END_VALUE[1][bk], KING_END_SCALE[whiteIndex]) -
           scaled(KING_MIDDLE_VALUE[1][bk], KING_MIDDLE_SCALE[whiteIndex]);
}

// White's piece terms: the nearness to the black king goes to near, the rest is returned.
int whitePieceTerms(int& near) {
    const int bk = board.blackKingSquare;
    int score = 0;
    for (BitBoard men = board.whiteKnights; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += KNIGHT_NEAR_KING[kingDistance[sq][bk]];
    }
    const int bishops = board.pieceCount[WHITE_BISHOP];
    // Goes by the count alone, not by the colours of the squares. The pawn-colour penalty is for a
    // single bishop, as a pair is not tied to one colour.
    if (bishops >= 2) {
        score += BISHOP_PAIR_BONUS;
    } else if (bishops == 1) {
        // Each own pawn on the bishop's colour costs 4, so five of them take away 20.
        const BitBoard colour =
            (board.whiteBishops & LIGHT_SQUARES) != 0 ? LIGHT_SQUARES : DARK_SQUARES;
        score -= BISHOP_PAWN_COLOUR_PENALTY * bitCnt(board.whitePawns & colour);
    }
    for (BitBoard men = board.whiteBishops; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += BISHOP_NEAR_KING[kingDistance[sq][bk]];
        score += BISHOP_MOBILITY_WEIGHT * bitCnt(bishopAttacks(sq) & ~board.blackPieces);
    }
    for (BitBoard men = board.whiteRooks; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += ROOK_NEAR_KING[kingDistance[sq][bk]];
        // The penalty needs an own man on every neighbouring square of the rank. At the edge there
        // is just one, so a rook on h1 beside its king on g1 pays 20.
        if (((WEST_NEIGHBOUR[sq] | EAST_NEIGHBOUR[sq]) & ~board.whitePieces) == 0)
            score -= BLOCKED_ROOK_PENALTY;
    }
    for (BitBoard men = board.whiteQueens; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += QUEEN_NEAR_KING[kingDistance[sq][bk]];
    }
    return score;
}

// Black's piece terms from White's view: nearness to the white king goes to near (positive
// good for Black), the rest is returned with White's sign.
int blackPieceTerms(int& near) {
    const int wk = board.whiteKingSquare;
    int score = 0;
    for (BitBoard men = board.blackKnights; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += KNIGHT_NEAR_KING[kingDistance[sq][wk]];
    }
    const int bishops = board.pieceCount[BLACK_BISHOP];
    // Signs are the reverse of White's function except for near, which evaluate subtracts itself.
    // A change to one function needs its mirror in the other.
    if (bishops >= 2) {
        score -= BISHOP_PAIR_BONUS;
    } else if (bishops == 1) {
        const BitBoard colour =
            (board.blackBishops & LIGHT_SQUARES) != 0 ? LIGHT_SQUARES : DARK_SQUARES;
        score += BISHOP_PAWN_COLOUR_PENALTY * bitCnt(board.blackPawns & colour);
    }
    for (BitBoard men = board.blackBishops; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += BISHOP_NEAR_KING[kingDistance[sq][wk]];
        score -= BISHOP_MOBILITY_WEIGHT * bitCnt(bishopAttacks(sq) & ~board.whitePieces);
    }
    for (BitBoard men = board.blackRooks; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += ROOK_NEAR_KING[kingDistance[sq][wk]];
        if (((WEST_NEIGHBOUR[sq] | EAST_NEIGHBOUR[sq]) & ~board.blackPieces) == 0)
            score += BLOCKED_ROOK_PENALTY;
    }
    for (BitBoard men = board.blackQueens; men != 0;) {
        const int sq = firstOne(men);
        men ^= squareBit[sq];
        near += QUEEN_NEAR_KING[kingDistance[sq][wk]];
    }
    return score;
}

} // namespace

int materialBalanceTerm() {
    const int whiteMinorCount = board.whiteMinors, blackMinorCount = board.blackMinors;
    const int whiteMajorCount = board.whiteMajors, blackMajorCount = board.blackMajors;
    if (whiteMinorCount == blackMinorCount && whiteMajorCount == blackMajorCount) {
        // Only the presence of a queen is compared, so two queens against one give 0 here.
        const bool whiteQueen = board.whiteQueens != 0, blackQueen = board.blackQueens != 0;
        if (!whiteQueen && blackQueen)
            return -QUEEN_BALANCE;
        if (whiteQueen && !blackQueen)
            return QUEEN_BALANCE;
        return 0;
    }
    // The size of the lead does not matter: one major more or three more both give 120, and the
    // rest is left to the plain material sum.
    if (whiteMinorCount == blackMinorCount)
        return whiteMajorCount > blackMajorCount ? PIECE_BALANCE : -PIECE_BALANCE;
    if (whiteMajorCount == blackMajorCount)
        return whiteMinorCount > blackMinorCount ? PIECE_BALANCE : -PIECE_BALANCE;
    // Black is one major up. Two extra white minors for it give White 120; a single one, the usual
    // exchange, gives -30.
    if (blackMajorCount - whiteMajorCount == 1) {
        if (whiteMinorCount > blackMinorCount + 1)
            return PIECE_BALANCE;
        return whiteMinorCount == blackMinorCount + 1 ? -EXCHANGE_BALANCE : 0;
    }
    // The same with the colours swapped: White's major for one black minor gives +30, for two or
    // more -120.
    if (whiteMajorCount - blackMajorCount == 1) {
        if (whiteMinorCount < blackMinorCount - 1)
            return -PIECE_BALANCE;
        return whiteMinorCount == blackMinorCount - 1 ? EXCHANGE_BALANCE : 0;
    }
    // Against a lead of two majors, it takes at least three extra minors to earn the 120.
    if (whiteMajorCount - blackMajorCount == 2 || whiteMajorCount - blackMajorCount == -2) {
        if (whiteMinorCount > blackMinorCount + 2)
            return PIECE_BALANCE;
        return blackMinorCount > whiteMinorCount + 2 ? -PIECE_BALANCE : 0;
    }
    return 0;
}

int evaluate() {
    // The network replaces the whole hand-written evaluation, so the pawn table and its counters
    // are left alone in that case.
    if (networkEvaluation)
        return evaluateNetwork();
    // Example of the scaling: Black with 14 units gives blackIndex 7, so White's passed score of
    // 50 becomes 50 * 20 >> 4 = 62.
    const int whiteIndex = scaleIndex(board.whiteTotalUnits);
    const int blackIndex = scaleIndex(board.blackTotalUnits);
    PawnEntry terms;
    fetchPawnTerms(terms);

    // Each side's scaled terms shrink or grow with the material its opponent has left.
    int score = (board.whiteMaterial - board.blackMaterial) + terms.whitePawnScore -
                terms.blackPawnScore + scaled(terms.whitePassedScore, PASSED_SCALE[blackIndex]) +
                scaled(terms.whiteShelterScore, SHELTER_SCALE[blackIndex]) -
                scaled(terms.blackShelterScore, SHELTER_SCALE[whiteIndex]) -
                scaled(terms.blackPassedScore, PASSED_SCALE[whiteIndex]);

    bool cornerEnding;
    const int corner = bishopKnightCornerTerm(cornerEnding);
    if (cornerEnding) {
        // Only driving the bare king to the bishop's corner matters here.
        score += corner;
    } else {
        // These are the running sums built from PIECE_SQUARE_VALUE. They hold nothing for the
        // kings, whose squares are added by kingTerms next.
        score += board.whiteSquareScore - board.blackSquareScore;
        score += kingTerms(whiteIndex, blackIndex);
        int whiteNear = 0, blackNear = 0;
        score += whitePieceTerms(whiteNear);
        score += blackPieceTerms(blackNear);
        score += whiteNear - blackNear;
        // Not scaled by material, so it applies in the endgame as well; when neither side has
        // castled the two penalties cancel.
        if (board.whiteCastled == 0)
            score -= UNCASTLED_PENALTY;
        if (board.blackCastled == 0)
            score += UNCASTLED_PENALTY;
        if (board.whitePieceUnits > 3 || board.blackPieceUnits > 3)
            score += materialBalanceTerm();
    }
    // All terms above are from White's view. The sign is turned once, here, so a score of 35 is
    // returned as -35 when Black is to move.
    return board.sideToMove == 0 ? score : -score;
}
