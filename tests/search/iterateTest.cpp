/*
 * Runs searches through searchPosition and checks the score, the best line, the printed text and
 * that the board returns unchanged. Other tests call its neighbours directly: the printers of
 * thinking lines, allotMoveTime, lineFromTable and ponderSearch. Control goes through globals: a
 * test sets the board and searchLimits first, and afterwards reads results such as iterationDepth,
 * nodeCount and lastScore beside the returned line. Entries planted in the hash table and a pipe
 * in place of standard input create situations that a plain search would rarely meet.
 */
#include "search/iterate.h"

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <unistd.h>

#include "search/alphaBeta.h"
#include "search/clock.h"
#include "searchFixture.h"

namespace {

using Iterate = SearchFixture;

// Runs searchPosition and returns what it printed.
std::string searchOutput(MoveList& line, int& score) {
    testing::internal::CaptureStdout();
    score = searchPosition(line, 0);
    return testing::internal::GetCapturedStdout();
}

// Returns the first count lines with their newlines, or the whole text when it has fewer. For
// "a\nb\nc" and 2, the finds stop at 1 and then 3, and substr(0, 4) gives "a\nb\n". The first find
// starts at 0, so an empty first line counts as well.
std::string firstLines(const std::string& text, int count) {
    size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i)
        end = text.find('\n', end == 0 && i == 0 ? 0 : end + 1);
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

TEST_F(Iterate, MateInOneScores9998AndEndsTheSearchAfterThatIteration) {
    setPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    searchLimits.maxDepth = 10;
    MoveList line;
    int score = 0;
    searchOutput(line, score);
    EXPECT_EQ(score, 9998);
    // Ten iterations were allowed, so a final depth of 2 shows that the mate ended the loop and
    // not the limit.
    EXPECT_EQ(iterationDepth, 2);
    ASSERT_GE(line.size(), 1);
    EXPECT_TRUE(sameMove(line[0], moveOf("a1a8")));
    EXPECT_EQ(lastScore, 9998);
}

TEST_F(Iterate, MatesInTwoAndThreeAreFound) {
    struct Case {
        const char* fen;
        // Each further move to the mate costs two points, one for each ply: 9998 for mate in one,
        // 9996 in two, 9994 in three.
        int score;
        const char* firstMove;
    } cases[] = {
        {"k7/8/8/1K6/8/8/8/7R w - - 0 1", 9996, "b5b6"},
        {"8/8/3k4/7R/6R1/8/8/6K1 w - - 0 1", 9994, "g4g6"},
    };
    for (const Case& c : cases) {
        // Without this, entries stored for the previous position would still be in the table when
        // the next search starts.
        clearHash();
        setPosition(c.fen);
        MoveList line;
        int score = 0;
        searchOutput(line, score);
        EXPECT_EQ(score, c.score) << c.fen;
        ASSERT_GE(line.size(), 1);
        EXPECT_TRUE(sameMove(line[0], moveOf(c.firstMove))) << c.fen;
    }
}

TEST_F(Iterate, SingleLegalMoveIsReturnedWithoutIterating) {
    setPosition("k7/8/8/8/8/8/1r6/K1r5 w - - 0 1");
    MoveList line;
    // A value the search would not return by chance, so that the 0 below must have been written by
    // it. The king is in check from c1 and can only take on b2.
    int score = 77;
    std::string shown = searchOutput(line, score);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(nodeCount, 0);
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(sameMove(line[0], moveOf("a1b2")));
    EXPECT_EQ(shown, "ply score knodes   t  knps best line\n");
}

TEST_F(Iterate, StoredLineSetsTheStartDepthAndIsShownFirst) {
    setPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    searchLimits.maxDepth = 3;
    MoveList line;
    int score = 0;
    searchOutput(line, score);
    ASSERT_GE(line.size(), 3);
    // The first search leaves its line of at least three moves in the hash table; the second
    // search is expected to pick it up there and begin at depth 3.
    MoveList first = line;
    searchLimits.maxDepth = 4;
    std::string shown = searchOutput(line, score);
    std::string opening = firstLines(shown, 2);
    EXPECT_EQ(opening.substr(0, 37), "ply score knodes   t  knps best line\n");
    // The header with its newline takes 37 characters, so this reads the start of the first
    // thinking line. Depths 1 and 2 must not appear at all, since the stored line already covers
    // them.
    EXPECT_EQ(opening.substr(37, 3), " 3 ");
    EXPECT_EQ(shown.find("\n 1 "), std::string::npos);
    EXPECT_EQ(shown.find("\n 2 "), std::string::npos);
    EXPECT_NE(shown.find("\n 4 "), std::string::npos);
    EXPECT_TRUE(isPlayableLine(first));
}

TEST_F(Iterate, NopostHidesOnlyTheHeaderInTheConsole) {
    setPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    searchLimits.postMode = 0;
    MoveList line;
    int score = 0;
    std::string shown = searchOutput(line, score);
    EXPECT_EQ(shown.find("ply score"), std::string::npos);
    EXPECT_EQ(shown.substr(0, 3), " 1 ");
}

TEST_F(Iterate, ThinkingLinesHaveTheirFixedForms) {
    play("e2e4");
    MoveList line;
    line.push(moveOf("e7e5"));
    line.push(Move{0});
    // The popped move must leave no trace: the printed line ends after e5.
    line.pop();
    nodeCount = 12345;
    // Moving the start back fakes 2.5 seconds of thinking. 12345 nodes then print as 12 thousand,
    // and the speed of 4938 nodes a second as 4, both cut and not rounded.
    searchStart = monotonicMilliseconds() - 2500;
    testing::internal::CaptureStdout();
    printThinking(line, 5, -125);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, " 5  -1.25     12  2.5    4 e5 \n");
    EXPECT_EQ(lastScore, -125);

    searchLimits.xboardMode = 1;
    searchLimits.postMode = 1;
    std::snprintf(ponderMove, sizeof ponderMove, "%s", "Nf3");
    testing::internal::CaptureStdout();
    printThinking(line, 5, 31);
    printPonderThinking(line, 1, 32);
    // With posting off nothing is printed, but the score must still be recorded: lastScore ends at
    // 33 although the output stops after the ponder line.
    searchLimits.postMode = 0;
    printThinking(line, 6, 33);
    std::string xboard = testing::internal::GetCapturedStdout();
    EXPECT_EQ(xboard, "5 31 250 12345 e5 \n1 32 250 12345 (... Nf3 e5 \n");
    EXPECT_EQ(lastScore, 33);
}

// Past 2^32 nodes (minutes of analysis) the lines show the count and the speed unwrapped.
TEST_F(Iterate, ThinkingLinesShowNodeCountsBeyondThirtyTwoBits) {
    play("e2e4");
    MoveList line;
    line.push(moveOf("e7e5"));
    nodeCount = 5000000000;
    // 500 seconds for 5000000000 nodes make exactly 10000000 nodes a second. The clock runs on
    // between the calls, so the pattern also accepts speeds just below that and times just above
    // 500000 ms.
    searchStart = monotonicMilliseconds() - 500000;
    searchLimits.xboardMode = 1;
    searchLimits.postMode = 1;
    testing::internal::CaptureStdout();
    printThinking(line, 5, 31);
    searchLimits.xboardMode = 0;
    searchLimits.uciMode = 1;
    printThinking(line, 5, 31);
    searchLimits.uciMode = 0;
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "5 31 50000 5000000000 e5 ");
    EXPECT_TRUE(std::regex_search(
        shown, std::regex("nodes 5000000000 nps (10000000|99[0-9]{5}) time 50[0-9]{4} ")))
        << shown;
}

TEST_F(Iterate, XboardPostsTheIterationDepthAndMatesAsTheProtocolAsks) {
    // A line longer than its iteration (checks extend it) still shows the iteration's depth;
    // mates are posted as 100000 and the moves to mate, the console keeps its pawn units.
    struct Case {
        // 9996 is four plies short of 10000, two moves, so xboard gets 100002. A negative score
        // belongs to the side being mated and has an odd distance: -9995 is five plies away and
        // still counts as two moves, giving -100002.
        int depth, score;
        const char* xboard;
        const char* console;
    } cases[] = {
        {1, 31, "1 31 250 12345 e5 Nf3 \n", " 1   0.31     12  2.5    4 e5 Nf3 \n"},
        {3, 9998, "3 100001 250 12345 e5 Nf3 \n", " 3  99.98     12  2.5    4 e5 Nf3 \n"},
        {4, 9996, "4 100002 250 12345 e5 Nf3 \n", " 4  99.96     12  2.5    4 e5 Nf3 \n"},
        {2, -9997, "2 -100001 250 12345 e5 Nf3 \n", " 2 -99.97     12  2.5    4 e5 Nf3 \n"},
        {5, -9995, "5 -100002 250 12345 e5 Nf3 \n", " 5 -99.95     12  2.5    4 e5 Nf3 \n"},
    };
    // White's knight move is looked up while White is to move; the board then goes back one ply,
    // to the position in which the line starts with Black's e5.
    setPosition("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    Move knight = moveOf("g1f3");
    setPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    MoveList line;
    line.push(moveOf("e7e5"));
    line.push(knight);
    nodeCount = 12345;
    searchLimits.postMode = 1;
    for (const Case& c : cases) {
        // Set again for each case, so that the time spent on earlier cases does not add to the 2.5
        // seconds.
        searchStart = monotonicMilliseconds() - 2500;
        searchLimits.xboardMode = 0;
        testing::internal::CaptureStdout();
        printThinking(line, c.depth, c.score);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.score;
        searchLimits.xboardMode = 1;
        testing::internal::CaptureStdout();
        printThinking(line, c.depth, c.score);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.xboard) << c.score;
    }
}

TEST_F(Iterate, XboardTimeAllotmentFollowsTheClocks) {
    // The low-clock cases follow half the clock less 30 ms: 1000 gives 470, 100 gives 20, 60 gives
    // 0, and a clock already below zero also gives 0, never a negative time. Where the increment
    // matters, 1000 ms stay in reserve: 5000 gives 4000 and 1940 gives 940.
    struct Case {
        int engine, opponent, increment, played, expected;
    } cases[] = {
        {60000, 30000, 0, 20, 6642},  // ahead: a fifth of the lead on top
        {2000, 2000, 0, 0, 500},      // too little at the start: raised to 500
        {300000, 300000, 0, 2, 3784}, // first moves: an even share
        {300000, 300000, 0, 10, 3986},
        {300000, 100000, 0, 12, 9000},   // capped while the game is young
        {300000, 100000, 0, 30, 104100}, // half the lead on top above a minute
        {5000, 9000, 6000, 40, 4000},    // increment above the time left
        {1500, 1500, 0, 40, 50},
        // Low clocks: the floors never pass half the clock less the overhead.
        {1000, 2000, 0, 0, 470},
        {100, 2000, 0, 40, 20},
        {60, 2000, 0, 40, 0},
        {-500, 2000, 0, 40, 0},
        {1940, 1000, 1000, 40, 940}, // all but the reserve, no floor: the cap stays out
    };
    for (const Case& c : cases) {
        searchLimits.engineClock = c.engine;
        searchLimits.opponentClock = c.opponent;
        searchLimits.timeIncrement = c.increment;
        gameHistory.clear();
        // Empty moves are enough, because the history only has to have the right length here; no
        // move is taken back or replayed.
        for (int i = 0; i < c.played; ++i)
            gameHistory.push(Move{0});
        EXPECT_EQ(allotMoveTime(), c.expected)
            << c.engine << " " << c.opponent << " " << c.increment << " " << c.played;
    }
    gameHistory.clear();
}

TEST_F(Iterate, LinesStayPlayableAndTheBoardIntact) {
    // Siblings' and null-move lines used to leak into the line here (Ra8 Kxg7).
    setPosition("6k1/5ppp/4N3/8/8/8/2Q5/R5K1 w - - 0 1");
    // A byte copy of the whole board state. Comparing it with memcmp after the search catches any
    // field that making and unmaking moves fails to restore, not only misplaced men.
    BoardState before = board;
    for (int depth = 1; depth <= 6; ++depth) {
        searchLimits.maxDepth = depth;
        MoveList line;
        int score = 0;
        searchOutput(line, score);
        EXPECT_TRUE(isPlayableLine(line)) << depth;
        EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0) << depth;
        MoveList stored;
        // The line rebuilt from the hash table is a second source of moves, apart from the one the
        // search returns, and it has to be playable as well.
        lineFromTable(stored, score);
        EXPECT_TRUE(isPlayableLine(stored)) << depth;
    }
    EXPECT_TRUE(boardIsConsistent());
}

TEST_F(Iterate, LineEndsBeforeAStoredMoveThePositionDoesNotAllow) {
    // The signature leaves out castling rights: an entry stored while White could castle
    // answers the same men on the same squares after the king went away and came back.
    setPosition("k7/8/PPN4p/7P/8/8/8/4K2R w K - 0 1");
    writeHashEntry(30000, moveOf("e1g1"), 40, EXACT);
    // From here Ke1 and Black's only move, h6, lead to the squares of the planted entry, now
    // without the right to castle. The line may hold those two moves but has to stop before the
    // stored e1g1.
    setPosition("k7/7p/PPN5/7P/8/8/8/5K1R w - - 0 1");
    BoardState before = board;
    searchLimits.maxDepth = 2;
    MoveList line;
    int score = 0;
    searchOutput(line, score);
    ASSERT_GE(line.size(), 2);
    EXPECT_TRUE(sameMove(line[0], moveOf("f1e1")));
    EXPECT_TRUE(isPlayableLine(line));
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
}

TEST_F(Iterate, WaitingInputStopsTheSearchAtTheFirstNode) {
    setPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    PipedInput input;
    // Written before the search starts, so the input is already waiting when the search first
    // looks.
    input.write("d\n");
    BoardState before = board;
    MoveList line;
    int score = 5;
    std::string shown = searchOutput(line, score);
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(searchLimits.moveNow, 1);
    EXPECT_LT(nodeCount, 1000);
    EXPECT_EQ(shown, "ply score knodes   t  knps best line\n");
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
    // The search may only notice the input, not consume it: both characters must still be there
    // for whoever reads the command next.
    EXPECT_EQ(std::fgetc(stdin), 'd');
    EXPECT_EQ(std::fgetc(stdin), '\n');
}

TEST_F(Iterate, InterfaceSearchStoppedAtTheFirstNodeStillPlaysALegalMove) {
    setPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    searchLimits.xboardMode = 1;
    searchLimits.postMode = 0;
    searchLimits.engineClock = searchLimits.opponentClock = 60000;
    PipedInput input;
    input.write("ping 1\n");
    BoardState before = board;
    MoveList line;
    int score = 5;
    searchOutput(line, score);
    // Put back before the ASSERT below, which leaves the test at once when it fails.
    searchLimits.xboardMode = 0;
    searchLimits.postMode = 1;
    EXPECT_EQ(searchLimits.moveNow, 1);
    // Unlike the console search above, which returns an empty line when stopped this early, a
    // search for an interface owes it a move. Any legal one will do, so the test compares against
    // the full legal list.
    ASSERT_EQ(line.size(), 1);
    MoveList legal;
    generateLegalMoves(legal);
    bool found = false;
    for (int i = 0; i < legal.size(); ++i)
        found = found || sameMove(legal[i], line[0]);
    EXPECT_TRUE(found);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
    // The waiting line is still there for the input loop.
    char text[16] = {};
    ASSERT_NE(std::fgets(text, sizeof text, stdin), nullptr);
    EXPECT_STREQ(text, "ping 1\n");
}

TEST_F(Iterate, PonderSearchWorksOnTheExpectedReplyAndRestoresTheBoard) {
    setPosition("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1");
    // An open, empty input: at the end of input a ponder search stops at once.
    PipedInput input;
    // Black is to move, and this entry names Kh8 as the reply to expect. ponderSearch plays it,
    // searches for White and takes it back, which is why the board must equal its copy afterwards.
    writeHashEntry(0, moveOf("g8h8"), 8, EXACT);
    BoardState before = board;
    searchLimits.maxDepth = 5;
    MoveList line;
    testing::internal::CaptureStdout();
    ponderSearch(line);
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(ponderMove, "Kh8");
    // The ponder search must hand back the limits as it found them, or the next real search would
    // run with its settings.
    EXPECT_EQ(searchLimits.maxDepth, 5);
    EXPECT_EQ(searchLimits.pondering, 0);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
    ASSERT_GE(line.size(), 1);
    // The line starts with a White move while Black is to move on the restored board, so it is
    // checked by square numbers: 0 is a1 and 56 is a8.
    EXPECT_EQ(line[0].from(), 0); // Ra8 mate after the expected reply
    EXPECT_EQ(line[0].to(), 56);
    EXPECT_EQ(lastScore, 9998);
    EXPECT_EQ(shown.find("ply score"), std::string::npos);
}

} // namespace
