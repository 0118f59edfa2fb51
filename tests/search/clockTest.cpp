#include "search/clock.h"

#include <climits>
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

TEST_F(Clock, NodeCountWrapsInsteadOfOverflowing) {
    nodeCount = INT_MAX;
    countNode();
    EXPECT_EQ(nodeCount, INT_MIN);
}

// The stop test runs on the node that starts each interval, and only then.
TEST_F(Clock, StopTestRunsOncePerInterval) {
    searchTime = 0;
    searchStart = wallClockMilliseconds() - 1000;
    pondering = 0;
    moveNow = 0;
    nodeCount = 1;
    for (int k = 1; k < STOP_TEST_INTERVAL; ++k)
        countNode();
    EXPECT_EQ(moveNow, 0);
    EXPECT_EQ(nodeCount, STOP_TEST_INTERVAL);
    countNode();
    EXPECT_EQ(moveNow, 1);
    moveNow = 0;
}

// During the analysis a waiting "." is answered and the search goes on; any other line stops
// it and is read afterwards as the input loop reads it, whole.
TEST_F(Clock, AnalysisAnswersStatusRequestsAndHoldsOtherLines) {
    PipedInput input;
    searchStart = wallClockMilliseconds();
    analyzing = 1;
    moveNow = 0;
    input.write(".\n");
    testing::internal::CaptureStdout();
    testSearchStop();
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.rfind("stat01: ", 0), 0u) << shown;
    EXPECT_EQ(moveNow, 0);
    EXPECT_EQ(keyPressed(), 0);

    // A lone carriage return ends a request as a line feed does.
    input.write(".\r.\n");
    for (int request = 0; request < 2; ++request) {
        testing::internal::CaptureStdout();
        testSearchStop();
        shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shown.rfind("stat01: ", 0), 0u) << request << ": " << shown;
        EXPECT_EQ(moveNow, 0) << request;
    }
    EXPECT_EQ(keyPressed(), 0);

    input.write(".5\r\nrest");
    testSearchStop();
    EXPECT_EQ(moveNow, 1);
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
    analyzing = 0;
    moveNow = 0;
    searchTime = 1 << 30;
    std::clearerr(stdin);
    std::fgetc(stdin), std::fgetc(stdin), std::fgetc(stdin);
    input.write(".\n");
    testSearchStop();
    EXPECT_EQ(moveNow, 1);
    EXPECT_EQ(std::fgetc(stdin), '.');
    EXPECT_EQ(std::fgetc(stdin), '\n');
    moveNow = 0;
}

// A search of less than a second tests far more often: the long interval alone would pass a
// low clock.
TEST_F(Clock, ShortSearchesTestOnceInTheShortInterval) {
    stopTestMask = SHORT_STOP_TEST_INTERVAL - 1;
    searchTime = 0;
    searchStart = wallClockMilliseconds() - 1000;
    pondering = analyzing = 0;
    moveNow = 0;
    nodeCount = 1;
    for (int k = 1; k < SHORT_STOP_TEST_INTERVAL; ++k)
        countNode();
    EXPECT_EQ(moveNow, 0);
    countNode();
    EXPECT_EQ(moveNow, 1);
    moveNow = 0;
    stopTestMask = STOP_TEST_INTERVAL - 1;
}

} // namespace
