/*
 * Checks the conversion between moves and text in both directions: looking up a typed coordinate
 * word in a list of moves, and writing moves as coordinates, as SAN and as whole lists in three
 * layouts. Each test sets up a position from a FEN record, generates its moves and then refers to
 * a move by its index in that list. Most writers print to standard output, so small helpers
 * capture what they print and return it as a string. Only one capture can be active at a time, so
 * each helper finishes its own before returning.
 */
#include "notation/moveNotation.h"

#include <gtest/gtest.h>
#include <string>

#include "../board/boardFixture.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "startup/init.h"

namespace {

// The board tests' start-up state: tables built, a new game.
class MoveNotation : public BoardTest {
  protected:
    // Every move of the side to move onto a square its own men do not hold.
    static MoveList movesOf(const char* fen) {
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a failure the list is built from whatever the board then holds.
        EXPECT_TRUE(setupFromFenRecord(fen)) << fen;
        MoveList list;
        // Excluding only the mover's own men leaves empty squares and captures as targets. No
        // legality filter is applied here, and the board stays on this position after the return.
        BitBoard own = board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
        MoveGenerator(board.sideToMove, ~own, list);
        return list;
    }

    static std::string coordinate(const MoveList& list, int index) {
        testing::internal::CaptureStdout();
        moveToCoordinate(list, index);
        return testing::internal::GetCapturedStdout();
    }

    static std::string san(const MoveList& list, int index) {
        testing::internal::CaptureStdout();
        moveToSan(list, index);
        return testing::internal::GetCapturedStdout();
    }

    static std::string printed(const MoveList& list, int layout) {
        testing::internal::CaptureStdout();
        printMoveList(list, layout);
        return testing::internal::GetCapturedStdout();
    }
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White pawn on b7 beside a black rook on a8; both sides may castle both ways; e5xd6 en passant.
const char* const RICH = "r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1";

// When found is false the last two fields are not read and stay empty.
struct FindCase {
    const char* fen;
    const char* text;
    bool found;
    const char* coordinate; // what the found move prints back
    const char* san;
};

// The cases fix these rules: a promotion without a letter means a queen, so "b7a8" is written back
// as "b7a8q"; a letter after an ordinary move, an unknown letter or any extra text rejects the
// word; castling is typed as the king's two-square move; squares off the board match nothing.
const FindCase FIND_CASES[] = {
    {START, "e2e4", true, "e2e4", "e4"},
    {START, "g1f3", true, "g1f3", "Nf3"},
    {START, "e2e5", false, "", ""},
    {START, "e2", false, "", ""},
    {START, "", false, "", ""},
    {START, "i2e4", false, "", ""},
    {START, "e9e4", false, "", ""},
    {START, "e2e4junk", false, "", ""},
    {START, "e2e4q", false, "", ""},
    {START, "e2e4x", false, "", ""},
    {RICH, "b7a8n", true, "b7a8n", "bxa8=N"},
    {RICH, "b7a8r", true, "b7a8r", "bxa8=R"},
    {RICH, "b7a8", true, "b7a8q", "bxa8=Q"},
    {RICH, "b7a8x", false, "", ""},
    {RICH, "b7a8qq", false, "", ""},
    {RICH, "b7b8b", true, "b7b8b", "b8=B"},
    {RICH, "b7b8", true, "b7b8q", "b8=Q"},
    {RICH, "e1g1", true, "e1g1", "O-O"},
    {RICH, "e1c1", true, "e1c1", "O-O-O"},
    {RICH, "e5d6", true, "e5d6", "exd6"},
    {RICH, "a1a8", true, "a1a8", "Rxa8"},
    {RICH, "e1f2", true, "e1f2", "Kf2"},
    {"r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1", "e8c8", true, "e8c8", "O-O-O"},
    {"r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1", "g2h1n", true, "g2h1n", "gxh1=N"},
    {"4k3/8/8/8/4n3/8/5K2/8 b - - 0 1", "e4f2", true, "e4f2", "Nxf2"},
};

} // namespace

TEST_F(MoveNotation, FindsCoordinateWordsAndWritesThemBack) {
    for (const FindCase& c : FIND_CASES) {
        MoveList list = movesOf(c.fen);
        int index = -1;
        // Fatal on a mismatch, so an index still at -1 never reaches the writers below.
        ASSERT_EQ(findMove(list, c.text, index), c.found) << c.fen << " " << c.text;
        if (!c.found)
            continue;
        EXPECT_EQ(coordinate(list, index), c.coordinate) << c.text;
        EXPECT_EQ(san(list, index), c.san) << c.text;
    }
}

// The buffer writer and the stream writers must agree on every move the generator makes.
TEST_F(MoveNotation, AllThreeWritersAgreeOnEveryGeneratedMove) {
    const char* const positions[] = {
        START, RICH, "r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
    for (const char* fen : positions) {
        MoveList list = movesOf(fen);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(list.empty()) << fen;
        for (int k = 0; k < list.size(); ++k) {
            char text[SAN_TEXT_SIZE];
            moveToSanText(list, k, text);
            std::string stream = san(list, k);
            EXPECT_EQ(text, stream) << fen << " move " << k;
            testing::internal::CaptureStdout();
            // This overload takes only the packed move, without its list, and must still print the
            // same text.
            moveToSan(list[k].uInt);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), stream);
            // SAN is written without a check sign: in RICH, bxa8=Q attacks the king on e8 along
            // the open eighth rank, yet no "+" follows.
            EXPECT_EQ(stream.find('+'), std::string::npos);
        }
    }
}

TEST_F(MoveNotation, NumberedLayoutCountsEveryMove) {
    MoveList list = movesOf(START);
    std::string text = printed(list, 0);
    // The generator's order decides the first move; every line is "<k>:<move>".
    int lines = 0;
    size_t at = 0;
    // Stepping past each line feed found is what lets the search move on; otherwise it would find
    // the same one for ever.
    while ((at = text.find('\n', at)) != std::string::npos) {
        ++lines;
        ++at;
    }
    // The initial position has 16 pawn moves and 4 knight moves.
    EXPECT_EQ(lines, 20);
    EXPECT_EQ(text.substr(0, 2), "1:");
    // The leading line feed ties the number to the start of a line.
    EXPECT_NE(text.find("\n20:"), std::string::npos);
}

TEST_F(MoveNotation, PairLayoutNumbersByFirstMoveIndex) {
    MoveList list = movesOf(START);
    int e2e4, e7e5, g1f3;
    ASSERT_TRUE(findMove(list, "e2e4", e2e4));
    ASSERT_TRUE(findMove(list, "g1f3", g1f3));
    // Black's reply comes from its own position, so the game below is pieced together from two
    // lists.
    MoveList black = movesOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    ASSERT_TRUE(findMove(black, "e7e5", e7e5));
    MoveList game;
    game.push(list[e2e4]);
    game.push(black[e7e5]);
    game.push(list[g1f3]);
    // Each line carries the 1-based index of its first move, not a chess move number, so the
    // second pair starts with 3. A move left without a partner keeps its trailing space.
    EXPECT_EQ(printed(game, 1), " 1. e4 e5\n 3. Nf3 \n");
    EXPECT_EQ(printed(game, 2), "e4 e5 Nf3 \n");
    EXPECT_EQ(printed(game, 0), "1:e4\n2:e5\n3:Nf3\n");

    // Repeating one move is enough, as only the numbering matters: indices 16 and 18 start the
    // lines "17." and "19.", where two digits leave no padding space.
    MoveList twenty;
    for (int k = 0; k < 20; ++k)
        twenty.push(list[g1f3]);
    std::string pairs = printed(twenty, 1);
    EXPECT_NE(pairs.find("\n17. Nf3 Nf3\n19. Nf3 Nf3\n"), std::string::npos);
}

// Layout 2 ends its single line even when there are no moves, while the other two write nothing.
TEST_F(MoveNotation, EmptyListPrintsNothingOrABareLineEnd) {
    MoveList empty;
    EXPECT_EQ(printed(empty, 0), "");
    EXPECT_EQ(printed(empty, 1), "");
    EXPECT_EQ(printed(empty, 2), "\n");
}
