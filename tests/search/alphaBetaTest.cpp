#include "search/alphaBeta.h"

#include <algorithm>
#include <chrono>

#include "search/clock.h"
#include "search/quiesce.h"
#include "searchFixture.h"

namespace {

using AlphaBeta = SearchFixture;

// Prepares the flags as the root does before its first child.
void startIteration(int depthInPlies) {
    nodeCount = 0;
    searchLimits.moveNow = 0;
    iterationDepth = depthInPlies;
    nullMoveMade = 0;
    followPv = 0;
    startStopwatch();
}

TEST_F(AlphaBeta, ThirdOccurrenceScoresMinusEightyForTheSideToMove) {
    // White is a queen up, yet the third occurrence is a draw.
    setPosition("4k3/8/8/8/8/8/8/QN2K3 w - - 0 1");
    // The position before the first move is not recorded: two recorded occurrences.
    playAll({"b1c3", "e8d8", "c3b1", "d8e8", "b1c3", "e8d8", "c3b1", "d8e8"});
    MoveList line;
    startIteration(1);
    EXPECT_NE(alphaBeta(0, 1, 4, -99999, 99999, line), DRAW_SCORE);
    // Black to move after c3b1 for the third time.
    playAll({"b1c3", "e8d8", "c3b1"});
    startIteration(1);
    EXPECT_EQ(alphaBeta(1, 1, 4, -99999, 99999, line), DRAW_SCORE);
    EXPECT_EQ(repetitionCount, 3);
}

TEST_F(AlphaBeta, FiftyMoveCountNeedsOneHundredAndOneReversiblePlies) {
    setPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // Distinct signatures: no position repeats while the count runs.
    for (int plies : {100, 101}) {
        plyCount = plies;
        for (int i = 0; i < plies; ++i) {
            reversibleHistory[i] = 1;
            signatureHistory[i] = 1000 + i;
        }
        EXPECT_EQ(isDrawByRule(), plies == 101) << plies;
        EXPECT_EQ(reversibleCount, plies);
        EXPECT_EQ(repetitionCount, 0);
    }
    reversibleHistory[40] = 0; // an irreversible move cuts the count short
    EXPECT_FALSE(isDrawByRule());
    EXPECT_EQ(reversibleCount, 60);
    plyCount = 0;
}

TEST_F(AlphaBeta, MateAndStalemateAtTheNode) {
    MoveList line;
    setPosition("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    startIteration(1);
    EXPECT_EQ(alphaBeta(1, 3, 4, -99999, 99999, line), 3 - MATE_SCORE);
    setPosition("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    startIteration(1);
    EXPECT_EQ(alphaBeta(1, 3, 4, -99999, 99999, line), 0);
}

TEST_F(AlphaBeta, TableEntryAnswersAtItsDepthAndBelowOnly) {
    Move stored = moveOf("b1c3");
    storeHash(1234, stored, 8, EXACT);
    MoveList line;
    for (int depth : {8, 5}) {
        startIteration(3);
        EXPECT_EQ(alphaBeta(0, 1, depth, -99999, 99999, line), 1234);
        ASSERT_EQ(line.size(), 1);
        EXPECT_TRUE(sameMove(line[0], stored));
        EXPECT_EQ(nodeCount, 1);
    }
    startIteration(3);
    EXPECT_NE(alphaBeta(0, 1, 9, -99999, 99999, line), 1234);
    EXPECT_GT(nodeCount, 1);
}

TEST_F(AlphaBeta, BoundEntriesCutOnlyOnTheirSideOfTheWindow) {
    MoveList line;
    storeHash(-50, Move{0}, 8, ALPHA);
    startIteration(2);
    EXPECT_EQ(alphaBeta(0, 1, 8, -40, 40, line), -40);
    EXPECT_EQ(nodeCount, 1);
    clearHash();
    storeHash(60, Move{0}, 8, BETA);
    startIteration(2);
    EXPECT_EQ(alphaBeta(0, 1, 8, -40, 40, line), 40);
    EXPECT_EQ(nodeCount, 1);
}

// True when the search from here made a null move: the position with the other side to move
// can be reached in two plies only that way, and it leaves its entry in the table.
bool nullMoveWasMade() {
    clearHash();
    MoveList line;
    startIteration(2);
    alphaBeta(board.sideToMove, 1, 8, -99999, 99999, line);
    board.sideToMove ^= 1;
    board.signature ^= sideKey;
    HashEntry entry;
    bool found = probeHash(entry);
    board.sideToMove ^= 1;
    board.signature ^= sideKey;
    return found;
}

TEST_F(AlphaBeta, NullMoveNeedsMoreThanNinePieceUnits) {
    setPosition("4k3/pppp4/8/8/8/8/8/3QK3 w - - 0 1"); // a queen alone: 9 units
    EXPECT_FALSE(nullMoveWasMade());
    setPosition("4k3/pppp4/8/8/8/8/8/2NQK3 w - - 0 1"); // queen and knight: 12
    EXPECT_TRUE(nullMoveWasMade());
    setPosition("4k3/pppp4/8/8/8/8/8/1RR1K3 w - - 0 1"); // two rooks: 10
    EXPECT_TRUE(nullMoveWasMade());
    setPosition("4k3/pppp4/8/8/1b6/8/8/2NQK3 w - - 0 1"); // in check: never
    EXPECT_FALSE(nullMoveWasMade());
}

TEST_F(AlphaBeta, NullMoveWaitsForThePrincipalPathAndIsNeverDoubled) {
    setPosition("4k3/pppp4/8/8/8/8/8/2NQK3 w - - 0 1");
    clearHash();
    MoveList line;
    startIteration(2);
    followPv = 1;
    alphaBeta(0, 1, 8, -99999, 99999, line);
    EXPECT_EQ(followPv, 0); // the first horizon node switched it off
    clearHash();
    startIteration(2);
    nullMoveMade = 1; // this node was entered by a null move
    alphaBeta(0, 1, 4, -99999, 99999, line);
    EXPECT_EQ(nullMoveMade, 0);
}

TEST_F(AlphaBeta, QuiescenceStandsPatWhenInCheckWithoutCaptures) {
    setPosition("4k3/8/8/8/8/8/4r3/K7 w - - 0 1");
    startIteration(1);
    int standPat = evaluate();
    EXPECT_EQ(quiesce(0, 1, 0, -99999, 99999), standPat);
    EXPECT_EQ(quiesce(0, 1, 0, standPat + 5, standPat + 50), standPat + 5);
    EXPECT_EQ(quiesce(0, 1, 0, standPat - 50, standPat - 5), standPat - 5);
    HashEntry entry;
    ASSERT_TRUE(probeHash(entry));
    EXPECT_EQ(entry.flag(), BETA);
    EXPECT_EQ(entry.move(), 0u);
}

TEST_F(AlphaBeta, QuiescenceSearchesPromotionsWithoutCaptures) {
    setPosition("8/4P3/8/8/8/8/k7/7K w - - 0 1");
    startIteration(1);
    int score = quiesce(0, 1, 0, -99999, 99999);
    EXPECT_GT(score, 700); // the new queen counts
    HashEntry entry;
    ASSERT_TRUE(probeHash(entry));
    EXPECT_EQ(entry.flag(), EXACT);
    EXPECT_EQ(Move{entry.move()}.promotion(), WHITE_QUEEN);
    EXPECT_EQ(entry.depth, 0);
}

// Reductions in whole plies that grow with the depth and the move number, none for a first move
// or a last ply, and always less than the depth.
TEST_F(AlphaBeta, ReductionTableGrowsInWholePliesBelowTheDepth) {
    for (int plies = 0; plies < REDUCTION_TABLE_SIZE; ++plies) {
        for (int number = 0; number < REDUCTION_TABLE_SIZE; ++number) {
            int reduction = REDUCTION_TABLE[plies][number];
            bool fits = reduction % 4 == 0 && reduction >= 0 && reduction < 4 * std::max(plies, 1);
            bool none = plies > 1 && number > 1 ? true : reduction == 0;
            bool grows = (plies == 0 || reduction >= REDUCTION_TABLE[plies - 1][number]) &&
                         (number == 0 || reduction >= REDUCTION_TABLE[plies][number - 1]);
            ASSERT_TRUE(fits && none && grows) << plies << " " << number << " " << reduction;
        }
    }
    EXPECT_GT(REDUCTION_TABLE[REDUCTION_TABLE_SIZE - 1][REDUCTION_TABLE_SIZE - 1], 8);
}

TEST_F(AlphaBeta, StopRequestLeavesTheBoardAsItWas) {
    setPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    BoardState before = board;
    int history = gameHistory.size();
    MoveList line;
    startIteration(6);
    searchLimits.searchTime = 0;
    searchStart = monotonicMilliseconds() - 1000; // the first node finds the time up
    EXPECT_EQ(alphaBeta(0, 1, 24, -99999, 99999, line), 0);
    EXPECT_EQ(searchLimits.moveNow, 1);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
    EXPECT_EQ(gameHistory.size(), history);
    EXPECT_TRUE(boardIsConsistent());
}

TEST_F(AlphaBeta, CheckExtensionFindsTheBackRankMateAtOnePly) {
    // Ra8+ is answered by nothing: the checking move is searched a quarter ply deeper.
    setPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    MoveList line;
    startIteration(1);
    EXPECT_EQ(alphaBeta(0, 1, 4, -99999, 99999, line), MATE_SCORE - 2);
    ASSERT_GE(line.size(), 1);
    EXPECT_TRUE(sameMove(line[0], moveOf("a1a8")));
    // Beyond twice the iteration depth checks are not extended: the horizon hides the mate.
    clearHash();
    startIteration(1);
    EXPECT_LT(alphaBeta(0, 3, 4, -99999, 99999, line), 1000);
}

} // namespace
