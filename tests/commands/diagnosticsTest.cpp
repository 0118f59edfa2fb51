// The bitboard and signature printers and the table look-up.
#include "commands/diagnostics.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iomanip>
#include <iostream>
#include <regex>
#include <string>

#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "commands/state.h"
#include "commandsFixture.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "search/iterate.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

namespace {

// Tests of printers that write to standard output, so each result is captured as text and
// compared, with blanks and line ends included.
class Diagnostics : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Anything that reads standard input meets the end of the file at once instead of waiting
        // for a terminal.
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
        // The program runs with fixed-point stream output; the look-up must not depend on it.
        std::cout << std::fixed;
    }
};

// Serves the printers without parameters, and bitBoardText() does the same for the one that takes
// a set.
std::string captured(void (*print)()) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

std::string bitBoardText(BitBoard bitboard) {
    testing::internal::CaptureStdout();
    displayBitBoard(bitboard);
    return testing::internal::GetCapturedStdout();
}

TEST_F(Diagnostics, EmptySetPrintsZerosAndTheEmptyScanResults) {
    const std::string grid = " 8 00000000\n 7 00000000\n 6 00000000\n 5 00000000\n"
                             " 4 00000000\n 3 00000000\n 2 00000000\n 1 00000000\n";
    // With no bit set, the scans give 63 and -1 instead of a square, and the printer shows these
    // values as they are.
    EXPECT_EQ(bitBoardText(0), "\n  as binary integer:\n  " + std::string(64, '0') +
                                   "\n  firstOne = 63, lastOne = -1, bitCnt = 0\n\n\n" + grid +
                                   "\n   abcdefgh\n\n");
}

TEST_F(Diagnostics, SquareA1IsTheLastBitAndTheFirstOfRankOne) {
    // Bit 0 is a1. It comes last among the binary digits, lowest bit at the right, but first in
    // its rank, where files run from a to h.
    const std::string text = bitBoardText(squareBit[0]);
    EXPECT_NE(text.find("  " + std::string(63, '0') + "1\n"), std::string::npos);
    EXPECT_NE(text.find("firstOne = 0, lastOne = 0, bitCnt = 1"), std::string::npos);
    EXPECT_NE(text.find(" 1 10000000\n"), std::string::npos);
}

TEST_F(Diagnostics, RotatedGridStartsWithTheLettersAndRankOne) {
    board.boardRotated = 1;
    // Uses opposite corners to show that both directions turn: a1 moves to the right end of the
    // top row and h8 to the left end of the bottom row.
    const std::string text = bitBoardText(squareBit[0] | squareBit[63]);
    EXPECT_NE(text.find("\n\n\n   hgfedcba\n\n 1 00000001\n"), std::string::npos);
    EXPECT_NE(text.find(" 8 10000000\n\n"), std::string::npos);
    // The last 13 characters are the row of 11 and two line ends, so no letters follow the grid as
    // they do in the unrotated view.
    EXPECT_EQ(text.substr(text.size() - 13), " 8 10000000\n\n");
}

TEST_F(Diagnostics, SignatureHalvesArePaddedWithBlanksThenZeros) {
    testing::internal::CaptureStdout();
    printSignature((uint64_t{1} << 32) | 2);
    // Printing 5 in width 3 between two signatures shows that the fill character is a blank again.
    // With the zero fill left on, it would come out as 005.
    std::cout << std::setw(3) << 5;
    printSignature(0xFFFFFFFFFFFFFFFFULL);
    std::cout.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "         10000000002  542949672954294967295");
}

TEST_F(Diagnostics, SignaturesBlockShowsBothSignatures) {
    board.signature = 7;
    // The upper half is 3, padded with blanks to ten places, and the lower half is 4, padded with
    // zeros to ten.
    board.pawnSignature = (uint64_t{3} << 32) | 4;
    EXPECT_EQ(captured(printSignaturesBlock),
              "\nSignatures:\n================\nsign=         00000000007 Pawn sign="
              "         30000000004\n");
}

TEST_F(Diagnostics, LookupShowsTheStoredEntryOrDashes) {
    clearHash();
    EXPECT_EQ(captured(hashLookup), "- - -\n");

    MoveList list;
    generateLegalMoves(list);
    int index = 0;
    ASSERT_TRUE(findMove(list, "e2e4", index));
    // Scores are kept in hundredths, so 25 is shown as 0.25.
    storeHash(25, list[index], 8, EXACT);
    EXPECT_EQ(captured(hashLookup), "Hash entry found:\nbest move    = e4\nsearch depth = 8\n"
                                    "value        = 0.25\nflag         = EXACT \n");
    // Empties the table first, so that the entry of the same position stored above cannot answer
    // the second look-up.
    clearHash();
    storeHash(-100, Move{0}, -4, BETA);
    // The value is shown as -1 and not -1.000000, although the stream is set to fixed-point form.
    EXPECT_EQ(captured(hashLookup), "Hash entry found:\nbest move    = - - -\nsearch depth = -4\n"
                                    "value        = -1\nflag         = BETA \n");
    // The stream's fixed-point form is back for whoever prints next.
    testing::internal::CaptureStdout();
    std::cout << 0.5;
    std::cout.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0.500000");
}

TEST_F(Diagnostics, LookupAfterASearchFindsItsBestMove) {
    searchLimits.maxDepth = 3;
    searchLimits.searchTime = 15000;
    // Whatever the look-up finds afterwards must then come from this search.
    clearHash();
    MoveList line;
    testing::internal::CaptureStdout();
    searchPosition(line, 0);
    testing::internal::GetCapturedStdout();
    // The next step renders the first move of the line, so an empty line has to end the test here.
    ASSERT_FALSE(line.empty());
    char best[SAN_TEXT_SIZE];
    moveToSanText(line, 0, best);
    const std::string text = captured(hashLookup);
    // The look-up uses the current position, so this also needs the search to have taken back its
    // moves.
    EXPECT_EQ(text.rfind("Hash entry found:\nbest move    = " + std::string(best) + "\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("flag         = EXACT \n"), std::string::npos) << text;
}

// The five loops of the speed test in the initial position: twenty moves per generation, the
// counts and texts of each line, and the position and history as they were.
TEST_F(Diagnostics, SpeedTestCountsTwentyMovesPerGenerationInTheInitialPosition) {
    const uint64_t signature = board.signature;
    const std::string text = captured(speedTest);
    // Times and speeds differ from run to run, so the pattern accepts any number padded to at
    // least five places. The move counts stay literal: 20000000 moves are a million generations of
    // twenty.
    const std::string field = "[ 0-9]{4,}[0-9]";
    const std::regex expected(
        field + " ms for 20000000 moves is " + field + " kmovesps for MoveGenerator\n" + field +
        " ms for 20000000 makemoves is " + field + " kmovesps for \\[un\\]makeMove\n" + field +
        " ms for  6000000 gen/make/unmake is " + field + " kmovesps for gen/make/unmake\n" + field +
        " ms for  2500000 evaluations is " + field + " kevalsps\n" + field +
        " ms for 10000000 isAttacked is " + field + " kchecksps\n");
    // regex_match() must cover the whole text, so an extra or missing line fails as well.
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    // The loops make and unmake millions of moves, and one move not fully taken back would show
    // here or in the history.
    EXPECT_EQ(board.signature, signature);
    EXPECT_TRUE(gameHistory.empty());
}

} // namespace
