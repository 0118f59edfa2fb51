#include "search/threads.h"

#include "search/clock.h"
#include "search/iterate.h"
#include "searchFixture.h"

namespace {

// The helpers stay in the pool between tests, idle; every test starts and ends at one thread.
class Threads : public SearchFixture {
  public:
    void TearDown() override { searchThreads = 1; }

    // A search from empty tables and move-ordering memory with threads threads; its score.
    static int freshSearch(const char* fen, int threads, int depth, MoveList& line) {
        setPosition(fen);
        clearHash();
        searchLimits.maxDepth = depth;
        searchThreads = threads;
        testing::internal::CaptureStdout();
        int score = searchPosition(line, 0);
        testing::internal::GetCapturedStdout();
        return score;
    }
};

TEST_F(Threads, FourThreadsFindTheMatesOfOneWithAPlayableLine) {
    struct Case {
        const char* fen;
        int score;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 9998},
        {"6k1/5ppp/4N3/8/8/8/2Q5/R5K1 w - - 0 1", 9998},
        {"k7/8/8/1K6/8/8/8/7R w - - 0 1", 9996},
        {"3k4/8/8/8/8/8/8/R3K2R w KQ - 0 1", 9996},
        {"7k/8/8/4K3/8/8/8/R7 w - - 0 1", 9994},
    };
    for (int profile : {DEFAULT_PROFILE, STRONG_PROFILE}) {
        setSearchProfile(profile);
        for (const Case& c : cases) {
            for (int threads : {1, 4}) {
                MoveList line;
                int score = freshSearch(c.fen, threads, 12, line);
                EXPECT_EQ(score, c.score) << c.fen << " threads " << threads;
                ASSERT_GE(line.size(), 1) << c.fen;
                EXPECT_TRUE(isPlayableLine(line)) << c.fen << " threads " << threads;
            }
        }
    }
}

// Between searches the count may change either way; one thread then searches the same tree as
// before the helpers ever ran, and every thread's nodes are counted while they run.
TEST_F(Threads, OneThreadAfterFourSearchesTheSameTreeAsBefore) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    MoveList line;
    freshSearch(fen, 1, 6, line);
    uint64_t alone = searchedNodes();
    Move chosen = line[0];
    EXPECT_EQ(alone, nodeCount);
    for (int threads : {4, 1}) {
        line.clear();
        freshSearch(fen, threads, 6, line);
        ASSERT_GE(line.size(), 1);
        EXPECT_TRUE(isPlayableLine(line));
        EXPECT_EQ(searchedNodes(), nodeCount + helperNodes);
    }
    EXPECT_EQ(searchedNodes(), alone);
    EXPECT_TRUE(sameMove(line[0], chosen));
}

// The node limit counts the helpers' nodes too: the search stops near it, not at the main
// thread's share of it.
TEST_F(Threads, NodeLimitCountsTheNodesOfEveryThread) {
    searchLimits.searchNodeLimit = 300000;
    MoveList line;
    freshSearch("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", 4, 32, line);
    uint64_t limit = searchLimits.searchNodeLimit;
    searchLimits.searchNodeLimit = 0;
    EXPECT_GE(searchedNodes(), limit);
    // The main thread looks at the total once per stop-test interval, each helper adds its
    // nodes once per interval: the overshoot stays within a few intervals per thread.
    EXPECT_LT(searchedNodes(), limit + 4ull * 3 * STOP_TEST_INTERVAL);
    EXPECT_LE(nodeCount, limit);
    ASSERT_GE(line.size(), 1);
}

// A level keeps to one thread, so that its calibration holds: its node count is the same
// whatever the setting.
TEST_F(Threads, LevelSearchesWithOneThreadWhateverTheSetting) {
    setStrength(1200);
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    seedStrengthRandom(7);
    MoveList line;
    freshSearch(fen, 1, 6, line);
    uint64_t alone = searchedNodes();
    seedStrengthRandom(7);
    freshSearch(fen, 4, 6, line);
    EXPECT_EQ(helperNodes, 0u);
    EXPECT_EQ(searchedNodes(), alone);
    setStrength(0);
}

} // namespace
