// The plausibility tests of the setup dialogue and its rank editing.
#include "commands/setupMode.h"

#include <gtest/gtest.h>

#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"

namespace {

class SetupMode : public ::testing::Test {
  protected:
    void SetUp() override {
        initBoardTables();
        initPieceSquareTables();
        newGame();
    }
};

struct ValidationCase {
    const char* placement;
    const char* message; // nullptr: the position passes
};

// Each position fails exactly the test named, or also later ones, which must not be reported.
const ValidationCase VALIDATION_CASES[] = {
    {"8/8/8/8/8/8/8/8", "No white king found"},
    {"4k3/8/8/8/8/8/8/8", "No white king found"},
    {"4k3/8/8/8/8/8/8/3KK3", "More than 1 white king found"},
    {"8/8/8/8/8/8/8/4K3", "No black king found"},
    {"3kk3/8/8/8/8/8/8/4K3", "More than 1 black king found"},
    // Nine pawns and sixteen men: the pawn count is reported first.
    {"4k3/8/8/8/P7/8/PPPPPPPP/RNBQKBNR", "Too many white pawns"},
    {"rnbqkbnr/pppppppp/p7/8/8/8/8/4K3", "Too many black pawns"},
    {"4k3/8/8/8/8/N7/PPPPPPPP/RNBQKBNR", "Too many white pieces"},
    {"rnbqkbnr/pppppppp/n7/8/8/8/8/4K3", "Too many black pieces"},
    {"4k3/8/8/8/8/8/8/P3K3", "There is a white pawn on the 1st rank"},
    {"P3k3/8/8/8/8/8/8/4K3", "There is a white pawn on the 8th rank"},
    {"4k3/8/8/8/8/8/8/p3K3", "There is a black pawn on the 1st rank"},
    {"p3k3/8/8/8/8/8/8/4K3", "There is a black pawn on the 8th rank"},
    // A white pawn on the first rank is found before a black one on the eighth.
    {"p3k3/8/8/8/8/8/8/P3K3", "There is a white pawn on the 1st rank"},
    {"4k3/8/8/8/8/8/8/4K3", nullptr},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", nullptr},
};

TEST_F(SetupMode, ValidationReportsTheFirstFailingTest) {
    for (const ValidationCase& test : VALIDATION_CASES) {
        ASSERT_TRUE(setupFromFen(test.placement, "w")) << test.placement;
        const char* problem = setupProblem();
        if (test.message == nullptr)
            EXPECT_EQ(problem, nullptr) << test.placement;
        else
            EXPECT_STREQ(problem, test.message) << test.placement;
    }
}

TEST_F(SetupMode, RankPatternChangesOnlyTheSquaresItNames) {
    ASSERT_TRUE(setupFromFen("4k3/8/8/8/8/8/8/4K3", "w"));
    setRank(2, "PPP");
    EXPECT_EQ(board.squares[squareOf[1][2]], WHITE_PAWN);
    EXPECT_EQ(board.squares[squareOf[3][2]], WHITE_PAWN);
    EXPECT_EQ(board.squares[squareOf[4][2]], EMPTY);
    EXPECT_EQ(bitCnt(board.whitePawns), 3);

    // The ninth character is ignored; an unknown one keeps its square.
    setRank(2, "..x.....X");
    EXPECT_EQ(board.squares[squareOf[1][2]], EMPTY);
    EXPECT_EQ(board.squares[squareOf[3][2]], WHITE_PAWN);
    setRank(8, "rnbqkbnr");
    setRank(7, "pppppppp");
    setRank(2, "PPPPPPPPK");
    setRank(1, "RNBQKBNR");
    uint64_t edited = board.signature;
    setInitialPosition();
    EXPECT_EQ(edited, board.signature);
    EXPECT_EQ(bitCnt(board.whiteKing), 1);
}

} // namespace
