#include "search/clock.h"

#include <climits>
#include <cstdio>

#include "commands/state.h"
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

} // namespace
