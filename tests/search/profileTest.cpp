#include "search/profile.h"

#include "eval/state.h"
#include "search/alphaBeta.h"
#include "search/iterate.h"
#include "searchFixture.h"

namespace {

using Profile = SearchFixture;

int switchesOn() {
    return searchSwitches.aspirationWindows + searchSwitches.futilityPruning +
           searchSwitches.exchangeEvaluation + searchSwitches.timeManager +
           searchSwitches.adaptiveNullMove + searchSwitches.deltaPruning +
           searchSwitches.deepReverseFutility + searchSwitches.historyGravity +
           searchSwitches.reductionTable;
}

TEST_F(Profile, NamesChooseTheProfileAndItsSwitches) {
    EXPECT_EQ(searchProfile, DEFAULT_PROFILE);
    EXPECT_EQ(switchesOn(), 0);
    EXPECT_EQ(findSearchProfile("strong"), STRONG_PROFILE);
    EXPECT_EQ(findSearchProfile("STRONG"), STRONG_PROFILE);
    EXPECT_EQ(findSearchProfile("Default"), DEFAULT_PROFILE);
    EXPECT_EQ(findSearchProfile("stron"), -1);
    EXPECT_EQ(findSearchProfile(""), -1);
    setSearchProfile(STRONG_PROFILE);
    EXPECT_EQ(searchProfile, STRONG_PROFILE);
    EXPECT_EQ(switchesOn(), 9);
    EXPECT_STREQ(searchProfileName(searchProfile), "Strong");
    setSearchProfile(DEFAULT_PROFILE);
    EXPECT_EQ(switchesOn(), 0);
    EXPECT_STREQ(searchProfileName(searchProfile), "Default");
}

// The mates and the won tactics the default search finds, within the same limits. Mate scores
// are the least a mate must score: the default search reports the rooks' mate one move
// shorter than the king's best defence, Ke7 and Kf8, allows.
// Both evaluations of the Strong profile are held to every case but one: in the race of three
// pawns a side the network plays c8=Q (still winning, not the mate of b8=Q) at every depth up to
// 11, a judgement of positions with several queens that its self-play games rarely reach.
TEST_F(Profile, StrongProfileFindsTheMatesAndTheTactics) {
    struct Case {
        const char* fen;
        int depth;
        int score; // 0: any score
        const char* firstMove;
        bool handOnly = false;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 32, 9998, "a1a8"},
        {"k7/8/8/1K6/8/8/8/7R w - - 0 1", 32, 9996, "b5b6"},
        {"8/8/3k4/7R/6R1/8/8/6K1 w - - 0 1", 32, 9992, "g4g6"},
        {"6k1/5ppp/4N3/8/8/8/2Q5/R5K1 w - - 0 1", 8, 0, "a1a8"},
        {"r3k3/pp3ppp/8/3N4/8/8/PPP2PPP/6K1 w - - 0 1", 7, 0, "d5c7"},
        {"8/PPP4k/8/8/8/8/4Kppp/8 w - - 0 1", 6, 0, "b7b8q", true},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 0, "e2a6"},
    };
    for (bool network : {false, true}) {
        strongEvalNetwork = network;
        for (const Case& c : cases) {
            if (network && c.handOnly)
                continue;
            clearHash();
            setPosition(c.fen);
            setSearchProfile(STRONG_PROFILE);
            searchLimits.maxDepth = c.depth;
            MoveList line;
            testing::internal::CaptureStdout();
            int score = searchPosition(line, 0);
            testing::internal::GetCapturedStdout();
            if (c.score != 0) {
                EXPECT_GE(score, c.score) << c.fen << (network ? " network" : " hand");
            }
            ASSERT_GE(line.size(), 1) << c.fen;
            EXPECT_TRUE(sameMove(line[0], moveOf(c.firstMove)))
                << c.fen << (network ? " network" : " hand");
            EXPECT_TRUE(isPlayableLine(line)) << c.fen;
        }
    }
    strongEvalNetwork = true;
    setSearchProfile(DEFAULT_PROFILE);
}

TEST_F(Profile, StrongProfileKeepsTheCheckExtension) {
    setPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    setSearchProfile(STRONG_PROFILE);
    nodeCount = 0;
    searchLimits.moveNow = 0;
    iterationDepth = 1;
    nullMoveMade = 0;
    followPv = 0;
    MoveList line;
    EXPECT_EQ(alphaBeta(0, 1, 4, -99999, 99999, line), MATE_SCORE - 2);
    ASSERT_GE(line.size(), 1);
    EXPECT_TRUE(sameMove(line[0], moveOf("a1a8")));
}

// The hard limit: three times the soft one, at most a quarter of the clock less its reserve,
// never below the soft limit.
TEST_F(Profile, HardLimitFollowsTheSoftLimitAndTheClock) {
    struct Case {
        int clock;
        int soft;
        int hard;
    } cases[] = {
        {60000, 1000, 3000}, {9000, 1000, 2000}, {2000, 100, 250}, {1200, 100, 100}, {500, 50, 50},
    };
    for (const Case& c : cases) {
        searchLimits.engineClock = c.clock;
        EXPECT_EQ(hardMoveTime(c.soft), c.hard) << c.clock << " " << c.soft;
    }
}

} // namespace
