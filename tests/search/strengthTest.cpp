#include "search/strength.h"

#include <set>

#include "search/alphaBeta.h"
#include "search/iterate.h"
#include "search/moveOrder.h"
#include "search/profile.h"
#include "searchFixture.h"

namespace {

using Strength = SearchFixture;

const char* const MIDDLEGAME =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const char* const OPEN_POSITION = "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11";

// The move a search from a fresh game in fen plays at the level, with the stream seeded.
Move levelMove(const char* fen, int rating, uint64_t seed, int depth) {
    SearchFixture::setPosition(fen);
    clearHash();
    setStrength(rating);
    seedStrengthRandom(seed);
    searchLimits.maxDepth = depth;
    MoveList line;
    testing::internal::CaptureStdout();
    searchPosition(line, 0);
    testing::internal::GetCapturedStdout();
    return line.empty() ? Move{0} : line[0];
}

// The full search's score at depth for the side to move after move was played in fen.
int fullScoreAfter(const char* fen, Move move, int depth) {
    SearchFixture::setPosition(fen);
    clearHash();
    setStrength(0);
    MoveList played;
    played.push(move);
    makeMove(played, 0);
    searchLimits.maxDepth = depth;
    MoveList line;
    testing::internal::CaptureStdout();
    int score = searchPosition(line, 0);
    testing::internal::GetCapturedStdout();
    unmakeMove(played, 0);
    return -score;
}

} // namespace

TEST_F(Strength, FixedSeedAndDepthPickTheSameMoveEveryRun) {
    for (int rating : {900, 1500, 2100}) {
        Move first = levelMove(MIDDLEGAME, rating, 42, 4);
        // Read at once, since the next search overwrites nodeCount.
        int nodes = nodeCount;
        ASSERT_NE(first.uInt, 0u) << rating;
        for (int run = 0; run < 4; ++run) {
            EXPECT_EQ(levelMove(MIDDLEGAME, rating, 42, 4).uInt, first.uInt) << rating;
            EXPECT_EQ(nodeCount, nodes) << rating;
        }
    }
}

// A level plays the search it was calibrated with whatever the profile, which stays chosen.
TEST_F(Strength, LevelSearchesAsTheDefaultProfileInTheStrongOne) {
    Move played = levelMove(MIDDLEGAME, 1500, 42, 5);
    uint64_t nodes = nodeCount;
    setSearchProfile(STRONG_PROFILE);
    EXPECT_EQ(levelMove(MIDDLEGAME, 1500, 42, 5).uInt, played.uInt);
    EXPECT_EQ(nodeCount, nodes);
    EXPECT_EQ(searchProfile, STRONG_PROFILE);
    EXPECT_TRUE(searchSwitches.reductionTable);
    setSearchProfile(DEFAULT_PROFILE);
}

TEST_F(Strength, SeedsVaryTheChoiceAmongCloseMoves) {
    std::set<uint32_t> chosen;
    for (uint64_t seed = 1; seed <= 12; ++seed)
        chosen.insert(levelMove(OPEN_POSITION, 1000, seed, 3).uInt);
    EXPECT_GE(chosen.size(), 2u);
}

TEST_F(Strength, NodeBudgetEndsTheSearchAndTheTimeSettingIsKept) {
    searchLimits.searchTime = 60000;
    levelMove(OPEN_POSITION, 1500, 7, 32);
    setStrength(1500);
    EXPECT_LE(nodeCount, strengthNodeBudget + 64);
    EXPECT_EQ(searchLimits.searchTime, 60000);
    EXPECT_EQ(levelNodeLimit, 0);
    EXPECT_TRUE(boardIsConsistent());
}

TEST_F(Strength, MiddleLevelGivesNoPieceAway) {
    for (const char* fen : {MIDDLEGAME, OPEN_POSITION}) {
        setPosition(fen);
        clearHash();
        searchLimits.maxDepth = 4;
        MoveList best;
        testing::internal::CaptureStdout();
        int bestScore = searchPosition(best, 0);
        testing::internal::GetCapturedStdout();
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            Move move = levelMove(fen, 1400, seed, 32);
            ASSERT_NE(move.uInt, 0u);
            // A minor piece is worth 300; the level may lose a little, never that much.
            EXPECT_GT(fullScoreAfter(fen, move, 3), bestScore - 250) << fen << " seed " << seed;
        }
    }
}

TEST_F(Strength, FullStrengthSearchesAsWithoutTheSetting) {
    setPosition(OPEN_POSITION);
    searchLimits.maxDepth = 5;
    MoveList line;
    testing::internal::CaptureStdout();
    searchPosition(line, 0);
    testing::internal::GetCapturedStdout();
    int nodes = nodeCount;
    Move move = line[0];
    // Setting a level and switching it off again leaves the search as it was.
    setStrength(1200);
    setStrength(0);
    setPosition(OPEN_POSITION);
    clearHash();
    clearMoveOrdering();
    testing::internal::CaptureStdout();
    searchPosition(line, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nodeCount, nodes);
    EXPECT_EQ(line[0].uInt, move.uInt);
}
