#include "search/timeBudget.h"

#include <gtest/gtest.h>

#include "search/iterate.h"

namespace {

// Every clock, increment, control and overhead the dialogues can hand over: the hard limit
// never takes more than half of the clock, the soft one never more than the hard one, and
// neither falls below the floor while the clock has room for it.
TEST(TimeBudget, LimitsStayWithinTheClockAndAboveTheFloor) {
    const long long clocks[] = {-MAX_CLOCK_MS, -5,   0,    1,     3,       39,          40,
                                100,           1000, 5000, 60000, 3600000, MAX_CLOCK_MS};
    const long long increments[] = {0, 50, 1000, 30000, MAX_INCREMENT_MS};
    const int movesToGo[] = {0, 1, 2, 3, 5, 40, 1000};
    const int overheads[] = {0, 30, 1000, 5000};
    for (long long clock : clocks)
        for (long long increment : increments)
            for (int moves : movesToGo)
                for (int overhead : overheads) {
                    MoveBudget budget = budgetFromClock(clock, increment, moves, overhead);
                    long long floor =
                        clock >= 4 * MIN_MOVE_TIME ? MIN_MOVE_TIME : (clock > 0 ? clock / 4 : 0);
                    long long half = clock > 0 ? clock / 2 : 0;
                    EXPECT_LE(budget.hardTime, half)
                        << clock << " " << increment << " " << moves << " " << overhead;
                    EXPECT_GE(budget.softTime, floor)
                        << clock << " " << increment << " " << moves << " " << overhead;
                    EXPECT_LE(budget.softTime, budget.hardTime)
                        << clock << " " << increment << " " << moves << " " << overhead;
                }
}

// The plan: the clock less its reserve spread over the moves to go, with their increments, the
// hard limit a share of the clock that shrinks as the control nears; the last move before a
// control keeps half of the clock back.
TEST(TimeBudget, SoftLimitSpreadsTheClockOverTheMovesToGo) {
    struct Case {
        long long clock, increment;
        int movesToGo, overhead;
        long long soft, hard;
    } cases[] = {
        {60000, 0, 0, 30, 1445, 5780}, // reserve 1000 ms; 30 ms lost on each later move
        {5000, 50, 0, 30, 137, 548},   // reserve 250 ms; 20 ms net per later move
        {10000, 0, 1, 30, 4735, 4735}, // one move left: at most half of what is usable
        {10000, 0, 2, 30, 3156, 3156}, // two: a third
        {10000, 0, 20, 30, 445, 1780}, // twenty: spread, the hard limit four times the soft
        {1000, 2000, 0, 0, 237, 237},  // the increment cannot be spent before it comes
        {30, 0, 0, 30, 7, 7},          // a clock below the overhead: a quarter of it
    };
    for (const auto& c : cases) {
        MoveBudget budget = budgetFromClock(c.clock, c.increment, c.movesToGo, c.overhead);
        EXPECT_EQ(budget.softTime, c.soft) << c.clock << " " << c.increment << " " << c.movesToGo;
        EXPECT_EQ(budget.hardTime, c.hard) << c.clock << " " << c.increment << " " << c.movesToGo;
    }
}

// A best move that has just changed gets more time, one that stays less; a falling score
// more, a rising one nothing; always within the bounds.
TEST(TimeBudget, SoftScaleFollowsTheBestMoveAndTheScore) {
    EXPECT_GT(softTimeScale(0, 0), 1000);
    EXPECT_EQ(softTimeScale(2, 0), softTimeScale(2, -300));
    for (int stable = 0; stable < 8; ++stable) {
        EXPECT_LE(softTimeScale(stable + 1, 0), softTimeScale(stable, 0)) << stable;
        EXPECT_LT(softTimeScale(stable, 0), softTimeScale(stable, 60)) << stable;
        EXPECT_LE(softTimeScale(stable, 60), softTimeScale(stable, 120)) << stable;
        EXPECT_EQ(softTimeScale(stable, 120), softTimeScale(stable, 100000)) << stable;
        for (int drop : {-100000, -50, 0, 50, 100000}) {
            EXPECT_GE(softTimeScale(stable, drop), MIN_SOFT_SCALE);
            EXPECT_LE(softTimeScale(stable, drop), MAX_SOFT_SCALE);
        }
    }
    EXPECT_LT(softTimeScale(100, 0), 700);
    EXPECT_EQ(softTimeScale(0, 1000), MAX_SOFT_SCALE);
}

} // namespace
