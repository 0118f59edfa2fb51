/*
 * Feeds UCI lines to handleUciLine and checks what they leave in the board, the game history, the
 * search limits and the printed answers. Position lines rebuild the game from their start
 * position, and go lines run real searches of depth 1. The fixture sets up the tables and an empty
 * game before it turns on UCI mode and captures stdout. A test that wants the text fetches it with
 * output(), which ends the capture.
 */
#include "commands/uci.h"

#include <gtest/gtest.h>
#include <string>

#include "board/makeMove.h"
#include "board/setup.h"
#include "board/state.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "eval/pawnHash.h"
#include "notation/state.h"
#include "search/alphaBeta.h"
#include "search/iterate.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

namespace {

// Position lines of the UCI dialogue handled one by one, as the dialogue's loop hands them on.
class Uci : public testing::Test {
  protected:
    void SetUp() override {
        initialiseTables();
        allocatePawnTable(1000);
        // The entry count has to be set before allocateHashTable, which takes no size of its own.
        hashEntries = 65536;
        allocateHashTable();
        newGame();
        resetSettings();
        searchLimits.uciMode = 1;
        errorLinePrefix = UCI_INFO_PREFIX;
        uciSetupPlies = 0;
        testing::internal::CaptureStdout();
    }

    void TearDown() override {
        if (capturing)
            testing::internal::GetCapturedStdout();
        searchLimits.uciMode = 0;
        errorLinePrefix = "";
    }

    std::string output() {
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }

    // True while the capture begun in SetUp is open. A capture can be fetched once, so output()
    // may be called once per test, and TearDown fetches the text only if the test has not.
    bool capturing = true;
};

TEST_F(Uci, MovesGoIntoTheGameHistory) {
    handleUciLine("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 "
                  "f3g1 f6g8");
    EXPECT_EQ(gameHistory.size(), 12);
    EXPECT_EQ(plyCount, 12);
    // The start position has come back three times: a draw by repetition.
    EXPECT_TRUE(isDrawByRule());
    // The new line starts over from the initial position, so the history holds one move and not
    // thirteen.
    handleUciLine("position startpos moves e2e4");
    EXPECT_EQ(gameHistory.size(), 1);
    EXPECT_FALSE(isDrawByRule());
    EXPECT_EQ(output(), "");
}

TEST_F(Uci, RefusedFenKeepsTheLastGoodPositionAndItsHistory) {
    handleUciLine("position startpos moves e2e4 e7e5");
    BoardState before = board;
    // Refused in turn: no kings, a seventh field, a Black king attacked with White to move, a rank
    // of nine squares, and two lines without a position. The game of two plies must survive them
    // all, with one output line for each.
    const char* const refused[] = {
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 1",
        "position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",
        "position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "position fen",
        "position"};
    for (const char* line : refused) {
        handleUciLine(line);
        EXPECT_TRUE(sameBoard(board, before, true)) << line;
        EXPECT_EQ(gameHistory.size(), 2) << line;
    }
    std::string text = output();
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 6u) << text;
    EXPECT_EQ(text.rfind("info string position refused: ", 0), 0u) << text;
}

TEST_F(Uci, IllegalMoveEndsTheListThere) {
    // Black's e7e5 is followed by a White move that leaves the king in check after Bb4.
    handleUciLine("position startpos moves d2d4 e7e5 c1f4 f8b4 e1d2 b8c6");
    // The four moves before the illegal one stand. The b8c6 after it is not tried, so there is a
    // single message.
    EXPECT_EQ(gameHistory.size(), 4);
    EXPECT_EQ(output(), "info string illegal move e1d2, moves from it on ignored\n");
}

// Clocks, increments and times of every size as the interface writes them: each go answers
// with one bestmove, and what the allotment works from stays within its bounds.
TEST_F(Uci, ExtremeClocksAreBoundedBeforeTheAllotment) {
    // Six values in three nested loops make 216 rounds of two searches, so 432 bestmove lines are
    // expected. The values include both ends of a 32-bit int and the largest signed 64-bit number.
    const std::string values[] = {"0",           "1",          "-1",
                                  "-2147483648", "2147483647", "9223372036854775807"};
    int searches = 0;
    for (const std::string& clock : values)
        for (const std::string& other : values)
            for (const std::string& increment : values) {
                handleUciLine("position startpos moves e2e4 e7e5 g1f3 b8c6");
                const std::string go = "go depth 1 wtime " + clock + " btime " + other + " winc " +
                                       increment + " binc " + increment + " movestogo " + other;
                handleUciLine(go);
                handleUciLine("go depth 1 movetime " + clock);
                searches += 2;
                EXPECT_GE(searchLimits.engineClock, -MAX_CLOCK_MS) << go;
                EXPECT_LE(searchLimits.engineClock, MAX_CLOCK_MS) << go;
                EXPECT_GE(searchLimits.opponentClock, -MAX_CLOCK_MS) << go;
                EXPECT_LE(searchLimits.opponentClock, MAX_CLOCK_MS) << go;
                EXPECT_GE(searchLimits.timeIncrement, 0) << go;
                EXPECT_LE(searchLimits.timeIncrement, MAX_INCREMENT_MS) << go;
            }
    std::string shown = output();
    int answers = 0;
    for (size_t at = shown.find("bestmove "); at != std::string::npos;
         at = shown.find("bestmove ", at + 1))
        ++answers;
    EXPECT_EQ(answers, searches);
}

TEST_F(Uci, PromotionNeedsItsLetterAndNothingElse) {
    const char* fen = "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves ";
    // Squares count from a1 = 0 along the ranks, so a7 is 48, a8 is 56 and e1 is 4. The position
    // is set anew by each line. A missing letter, a king letter, or a letter on a move that does
    // not promote gets the move refused, and the piece stays where it was.
    handleUciLine(std::string(fen) + "a7a8n");
    EXPECT_EQ(board.squares[56], WHITE_KNIGHT);
    handleUciLine(std::string(fen) + "a7a8");
    EXPECT_EQ(board.squares[48], WHITE_PAWN);
    handleUciLine(std::string(fen) + "a7a8k");
    EXPECT_EQ(board.squares[48], WHITE_PAWN);
    handleUciLine("position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves e1e2q");
    EXPECT_EQ(board.squares[4], WHITE_KING);
}

} // namespace
