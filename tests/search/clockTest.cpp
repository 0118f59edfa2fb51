#include "search/clock.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "commands/state.h"
#include "notation/textInput.h"
#include "search/state.h"
#include "searchFixture.h"

namespace {

using Clock = SearchFixture;

TEST_F(Clock, KeyPressedSeesWaitingInputOnAPipeAndLeavesIt) {
    PipedInput input;
    EXPECT_EQ(keyPressed(), 0);
    EXPECT_EQ(keyPressed(), 0);
    input.write("go\n");
    EXPECT_EQ(keyPressed(), 1);
    EXPECT_EQ(keyPressed(), 1);
    EXPECT_EQ(std::fgetc(stdin), 'g');
    EXPECT_EQ(std::fgetc(stdin), 'o');
    EXPECT_EQ(std::fgetc(stdin), '\n');
    EXPECT_EQ(keyPressed(), 0);
}

// A long analysis passes 2^32 nodes: the count, and a node limit beyond it, keep counting.
TEST_F(Clock, NodeCountAndNodeLimitGoBeyondThirtyTwoBits) {
    searchLimits.searchTime = 1 << 30;
    searchLimits.moveNow = 0;
    nodeCount = INT_MAX;
    countNode();
    EXPECT_EQ(nodeCount, uint64_t{INT_MAX} + 1);
    nodeCount = UINT32_MAX;
    countNode();
    EXPECT_EQ(nodeCount, uint64_t{UINT32_MAX} + 1);
    searchLimits.searchNodeLimit = (uint64_t{1} << 33) + 7;
    nodeCount = (uint64_t{1} << 33) + 5;
    countNode();
    EXPECT_EQ(searchLimits.moveNow, 0);
    countNode();
    EXPECT_EQ(searchLimits.moveNow, 1);
    searchLimits.searchNodeLimit = 0;
    searchLimits.moveNow = 0;
}

// The stopwatch runs on the monotonic clock, which a change of the system's date does not move.
TEST_F(Clock, StopwatchFollowsTheMonotonicClock) {
    using namespace std::chrono;
    startStopwatch();
    long long now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    EXPECT_LE(searchStart, now);
    EXPECT_GT(searchStart, now - 1000);
}

// The stop test runs on the node that starts each interval, and only then.
TEST_F(Clock, StopTestRunsOncePerInterval) {
    searchLimits.searchTime = 0;
    searchStart = monotonicMilliseconds() - 1000;
    searchLimits.pondering = 0;
    searchLimits.moveNow = 0;
    nodeCount = 1;
    for (int k = 1; k < STOP_TEST_INTERVAL; ++k)
        countNode();
    EXPECT_EQ(searchLimits.moveNow, 0);
    EXPECT_EQ(nodeCount, STOP_TEST_INTERVAL);
    countNode();
    EXPECT_EQ(searchLimits.moveNow, 1);
    searchLimits.moveNow = 0;
}

// During the analysis a waiting "." is answered and the search goes on; any other line stops
// it and is read afterwards as the input loop reads it, whole.
TEST_F(Clock, AnalysisAnswersStatusRequestsAndHoldsOtherLines) {
    PipedInput input;
    searchStart = monotonicMilliseconds();
    searchLimits.analyzing = 1;
    searchLimits.moveNow = 0;
    input.write(".\n");
    testing::internal::CaptureStdout();
    testSearchStop();
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.rfind("stat01: ", 0), 0u) << shown;
    EXPECT_EQ(searchLimits.moveNow, 0);
    EXPECT_EQ(keyPressed(), 0);

    // A lone carriage return ends a request as a line feed does.
    input.write(".\r.\n");
    for (int request = 0; request < 2; ++request) {
        testing::internal::CaptureStdout();
        testSearchStop();
        shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shown.rfind("stat01: ", 0), 0u) << request << ": " << shown;
        EXPECT_EQ(searchLimits.moveNow, 0) << request;
    }
    EXPECT_EQ(keyPressed(), 0);

    input.write(".5\r\nrest");
    testSearchStop();
    EXPECT_EQ(searchLimits.moveNow, 1);
    char line[16];
    int length = 0;
    EXPECT_TRUE(takeHeldLine(line, sizeof line, length));
    EXPECT_STREQ(line, ".5");
    EXPECT_FALSE(takeHeldLine(line, sizeof line, length));
    // The line feed of the CR LF is left to the next reader, which drops it.
    int lineFeed = std::fgetc(stdin);
    EXPECT_TRUE(isSecondHalfOfLineEnd(stdin, lineFeed));
    EXPECT_EQ(std::fgetc(stdin), 'r');

    // Outside the analysis the line stays in the input and stops the search.
    searchLimits.analyzing = 0;
    searchLimits.moveNow = 0;
    searchLimits.searchTime = 1 << 30;
    std::clearerr(stdin);
    std::fgetc(stdin), std::fgetc(stdin), std::fgetc(stdin);
    input.write(".\n");
    testSearchStop();
    EXPECT_EQ(searchLimits.moveNow, 1);
    EXPECT_EQ(std::fgetc(stdin), '.');
    EXPECT_EQ(std::fgetc(stdin), '\n');
    searchLimits.moveNow = 0;
}

// A search of less than a second tests far more often: the long interval alone would pass a
// low clock.
TEST_F(Clock, ShortSearchesTestOnceInTheShortInterval) {
    stopTestMask = SHORT_STOP_TEST_INTERVAL - 1;
    searchLimits.searchTime = 0;
    searchStart = monotonicMilliseconds() - 1000;
    searchLimits.pondering = searchLimits.analyzing = 0;
    searchLimits.moveNow = 0;
    nodeCount = 1;
    for (int k = 1; k < SHORT_STOP_TEST_INTERVAL; ++k)
        countNode();
    EXPECT_EQ(searchLimits.moveNow, 0);
    countNode();
    EXPECT_EQ(searchLimits.moveNow, 1);
    searchLimits.moveNow = 0;
    stopTestMask = STOP_TEST_INTERVAL - 1;
}

} // namespace
