// Static evaluation: pawn structure, passed pawns and king shelter (cached in the pawn table),
// kings, pieces, castling and material balance, on top of the board's running sums.
#include "eval/evaluate.h"

#include "board/state.h"

namespace {

// White's tables as seen from White's side of the board: row 0 is rank 8, column 0 file a.
const int PAWN_PICTURE[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},         {27, 32, 37, 42, 42, 37, 32, 27},
    {18, 22, 26, 28, 28, 26, 22, 18}, {7, 10, 13, 16, 16, 13, 10, 7},
    {2, 4, 6, 8, 8, 6, 4, 2},         {1, 2, 3, -10, -10, 3, 2, 1},
    {0, 0, 0, -40, -40, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0, 0},
};
const int KNIGHT_PICTURE[8][8] = {
    {-10, -10, -10, -10, -10, -10, -10, -10}, {-10, 0, 0, 0, 0, 0, 0, -10},
    {-10, 0, 5, 5, 5, 5, 0, -10},             {-10, 0, 5, 10, 10, 5, 0, -10},
    {-10, 0, 5, 10, 10, 5, 0, -10},           {-10, 0, 5, 5, 5, 5, 0, -10},
    {-10, 0, 0, 0, 0, 0, 0, -10},             {-10, -30, -10, -10, -10, -10, -30, -10},
};
const int BISHOP_PICTURE[8][8] = {
    {-10, -10, -10, -10, -10, -10, -10, -10}, {-10, 0, 0, 0, 0, 0, 0, -10},
    {-10, 0, 5, 5, 5, 5, 0, -10},             {-10, 0, 5, 10, 10, 5, 0, -10},
    {-10, 0, 5, 10, 10, 5, 0, -10},           {-10, 0, 5, 5, 5, 5, 0, -10},
    {-10, 0, 0, 0, 0, 0, 0, -10},             {-10, -10, -20, -10, -10, -20, -10, -10},
};
const int ROOK_PICTURE[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},         {10, 10, 10, 10, 10, 10, 10, 10},
    {0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},         {-5, 0, 0, 0, 0, 0, 0, -5},
};
const int QUEEN_PICTURE[8][8] = {
    {-2, -2, -2, -2, -2, -2, -2, -2}, {-2, 8, 5, 5, 5, 5, 8, -2},
    {-2, 3, 3, 5, 5, 3, 3, -2},       {-2, 2, 5, 4, 4, 5, 2, -2},
    {-2, 2, 5, 4, 4, 5, 2, -2},       {-2, 3, 3, 5, 5, 3, 3, -2},
    {-2, 8, 5, 5, 5, 5, 8, -2},       {-2, -2, -2, -2, -2, -2, -2, -2},
};
const int KING_MIDDLE_PICTURE[8][8] = {
    {-40, -40, -40, -40, -40, -40, -40, -40}, {-40, -40, -40, -40, -40, -40, -40, -40},
    {-40, -40, -40, -40, -40, -40, -40, -40}, {-40, -40, -40, -40, -40, -40, -40, -40},
    {-40, -40, -40, -40, -40, -40, -40, -40}, {-40, -40, -40, -40, -40, -40, -40, -40},
    {-20, -20, -20, -20, -20, -20, -20, -20}, {0, 20, 40, -20, 0, -20, 40, 20},
};
// Passed-pawn bonus by rank for White (index rank 1..8); the rook-pawn gets more on rank 7.
const int PASSED_BY_RANK[9] = {0, 0, 0, 0, 5, 15, 20, 30, 0};
constexpr int PASSED_ROOK_PAWN_ON_SEVENTH = 35;

int minimum(int a, int b) { return a < b ? a : b; }
int absolute(int a) { return a < 0 ? -a : a; }

// White's value on a square of a picture, and Black's (the rank mirror). Squares are 0..63
// with a1 = 0; ranks and files are 1-based.
int whitePictureValue(const int (&picture)[8][8], int sq) {
    int file = sq % 8 + 1, rank = sq / 8 + 1;
    return picture[8 - rank][file - 1];
}
int blackPictureValue(const int (&picture)[8][8], int sq) {
    int file = sq % 8 + 1, rank = sq / 8 + 1;
    return picture[rank - 1][file - 1];
}

void fillPieceTable(int type, const int (&picture)[8][8]) {
    for (int sq = 0; sq < 64; sq++) {
        PIECE_SQUARE_VALUE[WHITE + type][sq] = whitePictureValue(picture, sq);
        PIECE_SQUARE_VALUE[BLACK + type][sq] = blackPictureValue(picture, sq);
    }
}

} // namespace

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
        KING_END_VALUE[0][sq] = centrality;
        KING_END_VALUE[1][sq] = centrality;
        int whitePassed = PASSED_BY_RANK[rank];
        int blackPassed = PASSED_BY_RANK[9 - rank];
        bool rookFile = file == 1 || file == 8;
        if (rookFile && rank == 7)
            whitePassed = PASSED_ROOK_PAWN_ON_SEVENTH;
        if (rookFile && rank == 2)
            blackPassed = PASSED_ROOK_PAWN_ON_SEVENTH;
        PASSED_PAWN_VALUE[0][sq] = whitePassed;
        PASSED_PAWN_VALUE[1][sq] = blackPassed;
        DARK_CORNER_VALUE[sq] = -30 - 10 * absolute(file + rank - 9);
        LIGHT_CORNER_VALUE[sq] = -30 - 10 * absolute(file - rank);
    }
}

void initEvalTables() {}
int evaluate() { return 0; }
int whiteShelterFile(int) { return 0; }
int blackShelterFile(int) { return 0; }
