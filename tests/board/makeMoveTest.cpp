/*
 * Drives makeMove and unmakeMove on the global board record and the per-ply history arrays, and
 * checks both against independent sources. After a move, the running totals are compared with a
 * recount from the squares alone; after a take-back, the record is compared with a copy saved
 * beforehand. Short tests pin single effects such as signatures, material and rook squares, while
 * random games and long lines look for anything they miss. Moves must be taken back in the reverse
 * of the order they were made, and plyCount marks how much of the history arrays is in use.
 */
#include "board/makeMove.h"

#include <random>

#include "boardFixture.h"

namespace {

// A recount from squares of the current record; leaves board as it was.
BoardState recount() {
    // setupFromSquares writes to the global board, so the record is copied out first. The copy
    // also serves as input, which keeps the set-up from overwriting the squares it is still
    // reading.
    BoardState saved = board;
    setupFromSquares(saved.squares);
    BoardState derived = board;
    board = saved;
    return derived;
}

// Moves are kept as raw integers so that whole histories compare with the vectors' own ==.
struct HistorySnapshot {
    std::vector<uint32_t> moves;
    std::vector<uint64_t> signatures;
    std::vector<int> reversible;
    int plies;
};

HistorySnapshot snapshotHistory() {
    HistorySnapshot snapshot;
    for (int i = 0; i < gameHistory.size(); ++i)
        snapshot.moves.push_back(gameHistory[i].uInt);
    // The arrays can be longer than the game, so just the first plyCount entries are copied.
    // Leftovers beyond them would make equal histories look different.
    snapshot.signatures.assign(signatureHistory.begin(), signatureHistory.begin() + plyCount);
    snapshot.reversible.assign(reversibleHistory.begin(), reversibleHistory.begin() + plyCount);
    snapshot.plies = plyCount;
    return snapshot;
}

bool sameHistory(const HistorySnapshot& a, const HistorySnapshot& b) {
    return a.moves == b.moves && a.signatures == b.signatures && a.reversible == b.reversible &&
           a.plies == b.plies;
}

// Gives every square a distinct non-zero value so that the running square scores are checked.
void fillPieceSquareValues() {
    // Codes that differ by 8 are the same man in the two colours, so the mask with 7 catches both
    // kings, which keep 0. For a white pawn (code 2) square 12 gives (14 + 36) % 41 - 20 = -11 and
    // square 28 gives -4, so e2e4 must shift the score by 7.
    for (int code = 0; code < 16; ++code)
        for (int sq = 0; sq < 64; ++sq)
            PIECE_SQUARE_VALUE[code][sq] = (code & 7) == KING ? 0 : (code * 7 + sq * 3) % 41 - 20;
}

} // namespace

// Saves the global square value table before each test and puts it back afterwards, because the
// random game test overwrites it and later tests would otherwise run with its values.
class MakeMove : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        for (int code = 0; code < 16; ++code)
            for (int sq = 0; sq < 64; ++sq)
                savedValues[code][sq] = PIECE_SQUARE_VALUE[code][sq];
    }
    void TearDown() override {
        for (int code = 0; code < 16; ++code)
            for (int sq = 0; sq < 64; ++sq)
                PIECE_SQUARE_VALUE[code][sq] = savedValues[code][sq];
    }
    int savedValues[16][64];
};

TEST_F(MakeMove, PawnDoubleStepUpdatesSquaresAndHistory) {
    uint64_t pawns = board.pawnSignature;
    play("e2e4");
    // Squares count from a1 = 0 along the ranks, so e2 is 8 + 4 = 12 and e4 is 24 + 4 = 28.
    EXPECT_EQ(board.squares[12], EMPTY);
    EXPECT_EQ(board.squares[28], WHITE_PAWN);
    EXPECT_EQ(board.sideToMove, 1);
    EXPECT_EQ(plyCount, 1);
    EXPECT_EQ(gameHistory.size(), 1);
    EXPECT_EQ(reversibleHistory[0], 0);
    // The entry for a ply holds the signature after that move, so the latest one is at plyCount -
    // 1 and equals the board's.
    EXPECT_EQ(signatureHistory[0], board.signature);
    // XOR is its own inverse: the first key takes the pawn off e2 and the second puts it on e4.
    EXPECT_EQ(board.pawnSignature,
              pawns ^ pieceSquareKey[12][WHITE_PAWN] ^ pieceSquareKey[28][WHITE_PAWN]);
}

TEST_F(MakeMove, KnightMoveIsReversibleAndLeavesThePawnSignature) {
    uint64_t pawns = board.pawnSignature;
    play("g1f3");
    EXPECT_EQ(reversibleHistory[0], 1);
    EXPECT_EQ(board.pawnSignature, pawns);
    play("d7d5");
    play("f3d4");
    // The pawn move at index 1 stores 0, and the knight move after it stores 1 again.
    EXPECT_EQ(reversibleHistory[1], 0);
    EXPECT_EQ(reversibleHistory[2], 1);
}

TEST_F(MakeMove, MaterialCountsOfPromotionsAndCaptures) {
    // The numbers are changes caused by the move, not totals. Promoting to a queen gives 900 - 100
    // = 800 material, 2 majors, 9 piece units and 9 - 1 = 8 total units, since the pawn's unit
    // counts only in the total.
    struct Case {
        const char* fen;
        const char* move;
        int whiteMaterial, whiteMajors, whitePieceUnits, whiteTotalUnits;
        int blackMaterial, blackMinors;
    };
    const Case cases[] = {
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 800, 2, 9, 8, 0, 0},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", 200, 0, 3, 2, 0, 0},
        {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8r", 400, 1, 5, 4, -300, -1},
        {"4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 1", "e5f6", 0, 0, 0, 0, -100, 0},
        {"4k3/8/8/8/8/2b5/8/4KR2 w - - 0 1", "f1f3", 0, 0, 0, 0, 0, 0},
        {"4k3/8/8/8/8/5b2/8/4KR2 w - - 0 1", "f1f3", 0, 0, 0, 0, -300, -1},
    };
    for (const Case& c : cases) {
        setFen(c.fen);
        BoardState before = board;
        play(c.move);
        EXPECT_EQ(board.whiteMaterial - before.whiteMaterial, c.whiteMaterial) << c.move;
        EXPECT_EQ(board.whiteMajors - before.whiteMajors, c.whiteMajors) << c.move;
        EXPECT_EQ(board.whitePieceUnits - before.whitePieceUnits, c.whitePieceUnits) << c.move;
        EXPECT_EQ(board.whiteTotalUnits - before.whiteTotalUnits, c.whiteTotalUnits) << c.move;
        EXPECT_EQ(board.blackMaterial - before.blackMaterial, c.blackMaterial) << c.move;
        EXPECT_EQ(board.blackMinors - before.blackMinors, c.blackMinors) << c.move;
        EXPECT_TRUE(sameBoard(board, recount(), false)) << c.move;
    }
    setFen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    play("b7b8q");
    EXPECT_EQ(board.pieceCount[WHITE_PAWN], 0);
    EXPECT_EQ(board.pieceCount[WHITE_QUEEN], 1);
}

TEST_F(MakeMove, EnPassantRemovesThePawnBesideTheMover) {
    playAll({"e2e4", "a7a6", "e4e5", "f7f5", "e5f6"});
    // The captured pawn stood on f5, not on the target square f6, so both squares are checked.
    // Black's material drops from 3900 to 3800.
    EXPECT_EQ(board.squares[37], EMPTY);      // f5
    EXPECT_EQ(board.squares[45], WHITE_PAWN); // f6
    EXPECT_EQ(board.blackMaterial, 3800);
    EXPECT_EQ(reversibleHistory[4], 0);
    EXPECT_TRUE(sameBoard(board, recount(), false));
}

TEST_F(MakeMove, CastlingMovesTheRookAndIsUndoneCompletely) {
    struct Case {
        const char* move;
        int rookFrom, rookTo;
    };
    const Case cases[] = {{"e1g1", 7, 5}, {"e1c1", 0, 3}, {"e8g8", 63, 61}, {"e8c8", 56, 59}};
    for (const Case& c : cases) {
        // The rank digit of the from square tells whose castling it is, and so which side must be
        // to move.
        setFen(c.move[1] == '1' ? "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                                : "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
        BoardState before = board;
        int rook = board.squares[c.rookFrom];
        play(c.move);
        EXPECT_EQ(board.squares[c.rookFrom], EMPTY) << c.move;
        EXPECT_EQ(board.squares[c.rookTo], rook) << c.move;
        EXPECT_EQ(c.move[1] == '1' ? board.whiteCastled : board.blackCastled, 1) << c.move;
        EXPECT_EQ(reversibleHistory[0], 1);
        EXPECT_TRUE(sameBoard(board, recount(), false)) << c.move;
        // unmakeMove takes a list and an index, so the move just played is copied into a list of
        // its own.
        MoveList last;
        last.push(gameHistory.back());
        unmakeMove(last, 0);
        EXPECT_TRUE(sameBoard(board, before, true)) << c.move;
    }
    // A set-up with the king on g1 counts it as castled, but a plain king step during play must
    // leave the flag at 0.
    setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    play("e1f1");
    EXPECT_EQ(board.whiteCastled, 0);
}

// Random games from a few rich positions: every move made and taken back restores the
// record; after each move the record is what a set-up from its squares derives; and taking
// the whole game back restores the record and the history it started with.
TEST_F(MakeMove, RandomGamesMakeAndUnmakeRestoreEverything) {
    fillPieceSquareValues();
    const char* starts[] = {
        nullptr,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    // The fixed seed makes every run play the same games, so a failure can be repeated.
    std::mt19937 random(2024);
    for (int game = 0; game < 24; ++game) {
        const char* start = starts[game % 4];
        if (start == nullptr)
            newGame();
        else
            setFen(start);
        BoardState initial = board;
        HistorySnapshot initialHistory = snapshotHistory();
        MoveList played;
        for (int ply = 0; ply < 300; ++ply) {
            MoveList legal;
            generateLegalMoves(legal);
            if (legal.empty())
                break;
            BoardState before = board;
            HistorySnapshot beforeHistory = snapshotHistory();
            MoveList all;
            // These moves include those that leave the own king attacked, so making and unmaking
            // is tried on them as well, not just on the legal ones.
            MoveGenerator(board.sideToMove, ~ownMen(), all);
            for (int i = 0; i < all.size(); ++i) {
                makeMove(all, i);
                ASSERT_TRUE(sameBoard(board, recount(), false)) << moveText(all[i]);
                unmakeMove(all, i);
                ASSERT_TRUE(sameBoard(board, before, true)) << moveText(all[i]);
                ASSERT_TRUE(sameHistory(snapshotHistory(), beforeHistory));
            }
            // The move joins the list before it is made because makeMove reads it by index. The
            // same list later drives the take-back from last to first.
            played.push(legal[static_cast<int>(random() % legal.size())]);
            makeMove(played, played.size() - 1);
        }
        for (int i = played.size() - 1; i >= 0; --i)
            unmakeMove(played, i);
        EXPECT_TRUE(sameBoard(board, initial, true)) << "game " << game;
        EXPECT_TRUE(sameHistory(snapshotHistory(), initialHistory)) << "game " << game;
    }
}

namespace {

// Makes and takes back a line of `depth` legal moves below the current position, checking at
// every level that the take-back restores the record.
void walkLine(int depth, std::mt19937& random) {
    if (depth == 0)
        return;
    MoveList legal;
    generateLegalMoves(legal);
    if (legal.empty())
        return;
    int index = static_cast<int>(random() % legal.size());
    BoardState before = board;
    // Each level keeps its own list and saved record, so the moves come back in reverse order as
    // the recursion returns. A failed ASSERT leaves just the current call, which is why the caller
    // compares the board once more.
    makeMove(legal, index);
    ASSERT_EQ(signatureHistory[plyCount - 1], board.signature);
    walkLine(depth - 1, random);
    unmakeMove(legal, index);
    ASSERT_TRUE(sameBoard(board, before, true));
}

} // namespace

TEST_F(MakeMove, LongGameThenDeepLineKeepsTheHistoryInBounds) {
    // Four knight moves lead back to the starting position, so 600 plies are 150 full rounds.
    const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < 600; ++ply)
        play(shuffle[ply % 4]);
    ASSERT_EQ(plyCount, 600);
    std::mt19937 random(7);
    BoardState before = board;
    walkLine(60, random);
    EXPECT_TRUE(sameBoard(board, before, true));
    EXPECT_EQ(plyCount, 600);
    // Beyond any reserve: the per-ply arrays grow and keep what they held.
    for (int ply = 600; ply < 5000; ++ply)
        play(shuffle[ply % 4]);
    ASSERT_EQ(plyCount, 5000);
    ASSERT_GE(signatureHistory.size(), 5000u);
    // With a cycle of four plies, each signature must equal the one four entries earlier. The loop
    // starts at 4 so that the index stays in range.
    for (int ply = 4; ply < 5000; ++ply)
        ASSERT_EQ(signatureHistory[ply], signatureHistory[ply - 4]) << ply;
    EXPECT_EQ(signatureHistory[4999], board.signature);
    // The entry is a flag and not a running count: after 5000 knight moves in a row it is still 1.
    EXPECT_EQ(reversibleHistory[4999], 1);
    // Game moves taken back from far beyond the reserve restore from their saved records.
    while (plyCount > 600)
        unmakeMove(gameHistory, gameHistory.size() - 1);
    EXPECT_TRUE(sameBoard(board, before, true));
}
