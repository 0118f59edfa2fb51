/*
 * Compares the text that displayBoard prints with exact diagrams. The tests put a position and a
 * viewing side into the global board, then call shown(), which catches standard output and returns
 * it as a string. The starting position is compared whole from both sides, so one changed blank or
 * line feed fails the test. A sparse position is checked by searching for single rank lines.
 */
#include "notation/textBoard.h"

#include <gtest/gtest.h>
#include <string>

#include "../board/boardFixture.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "startup/init.h"

namespace {

// The board tests' start-up state: tables built, a new game.
class TextBoard : public BoardTest {
  protected:
    // The capture redirects the process's standard output, so each start must be paired with the
    // call that ends it and returns the text. Google Test allows one capture at a time: a test
    // must not call this while it is capturing itself.
    static std::string shown() {
        testing::internal::CaptureStdout();
        displayBoard();
        return testing::internal::GetCapturedStdout();
    }
};

// Each cell is three characters between bars. A white man's letter stands in the middle, as in " R
// "; a black man has the star there and the letter after it, as in " *R".
const char* const INITIAL_FROM_WHITE = "\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  8 | *R| *N| *B| *Q| *K| *B| *N| *R|\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  7 | *P| *P| *P| *P| *P| *P| *P| *P|\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  6 |   |   |   |   |   |   |   |   |\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  5 |   |   |   |   |   |   |   |   |\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  4 |   |   |   |   |   |   |   |   |\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  3 |   |   |   |   |   |   |   |   |\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  2 | P | P | P | P | P | P | P | P |\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "  1 | R | N | B | Q | K | B | N | R |\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "      a   b   c   d   e   f   g   h\n"
                                       "\n";

// With the board turned, ranks run 1 to 8 downwards and files h to a, so the king stands left of
// the queen. The file letters move to the top and the rank numbers to the right edge.
const char* const INITIAL_FROM_BLACK = "\n"
                                       "      h   g   f   e   d   c   b   a\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    | R | N | B | K | Q | B | N | R |  1\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    | P | P | P | P | P | P | P | P |  2\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    |   |   |   |   |   |   |   |   |  3\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    |   |   |   |   |   |   |   |   |  4\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    |   |   |   |   |   |   |   |   |  5\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    |   |   |   |   |   |   |   |   |  6\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    | *P| *P| *P| *P| *P| *P| *P| *P|  7\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "    | *R| *N| *B| *K| *Q| *B| *N| *R|  8\n"
                                       "    +---+---+---+---+---+---+---+---+\n"
                                       "\n";

} // namespace

TEST_F(TextBoard, InitialPositionFromBothSides) {
    EXPECT_EQ(shown(), INITIAL_FROM_WHITE);
    board.boardRotated = 1;
    EXPECT_EQ(shown(), INITIAL_FROM_BLACK);
    // The viewing side is part of the board state and lasts until a new game clears it; otherwise
    // the last comparison would still get Black's diagram.
    newGame();
    EXPECT_EQ(board.boardRotated, 0);
    EXPECT_EQ(shown(), INITIAL_FROM_WHITE);
}

TEST_F(TextBoard, EmptySquaresAndBlackMenHaveTheirCells) {
    // Code 0 is an empty square. Squares count from a1 along the ranks, index = 8 * rank + file
    // from zero: 60 = 8 * 7 + 4 is e8 and 63 is h8.
    int codes[64] = {};
    codes[0] = WHITE_KING;
    codes[60] = BLACK_KING;
    codes[63] = BLACK_QUEEN;
    setupFromSquares(codes);
    std::string text = shown();
    // The line feed in each pattern pins the end of the rank, so nothing may follow the last bar.
    EXPECT_NE(text.find("  8 |   |   |   |   | *K|   |   | *Q|\n"), std::string::npos);
    EXPECT_NE(text.find("  1 | K |   |   |   |   |   |   |   |\n"), std::string::npos);
    EXPECT_NE(text.find("  5 |   |   |   |   |   |   |   |   |\n"), std::string::npos);
}
