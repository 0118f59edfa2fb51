// The Strong profile's budget of a move from the clock and the scale of its soft limit.
#include "search/timeBudget.h"

#include <algorithm>

namespace {

// A twentieth of the clock, at most MAX_CLOCK_RESERVE ms, is kept back from every plan: the
// stop test's interval and the pipes may overrun a limit.
constexpr long long CLOCK_RESERVE_SHARE = 20;
constexpr long long MAX_CLOCK_RESERVE = 1000;
// Moves the clock is spread over when no control comes sooner.
constexpr long long TIME_HORIZON = 40;
// The hard limit: at most HARD_STRETCH times the soft one, and at most a HARD_CLOCK_SHARE-th of
// the usable clock, half of it when one move is left to the control.
constexpr long long HARD_STRETCH = 4;
constexpr long long HARD_CLOCK_SHARE = 4;
// Per mille of the soft limit by the iterations the best move has stayed, the last entry for
// every longer run.
constexpr int STABILITY_SCALE[] = {1600, 1300, 1050, 900, 750, 650};
constexpr int STABILITY_STEPS = static_cast<int>(sizeof STABILITY_SCALE / sizeof(int)) - 1;
// A fall of FULL_SCORE_DROP centipawns or more adds DROP_SCALE per mille; smaller falls in
// proportion.
constexpr int FULL_SCORE_DROP = 120;
constexpr int DROP_SCALE = 500;

} // namespace

MoveBudget budgetFromClock(long long clock, long long increment, int movesToGo, int overhead) {
    long long reserve = std::min(std::max(clock, 0LL) / CLOCK_RESERVE_SHARE, MAX_CLOCK_RESERVE);
    long long usable = std::max(clock - reserve - overhead, 0LL);
    long long horizon = movesToGo > 0 ? std::min<long long>(movesToGo, TIME_HORIZON) : TIME_HORIZON;
    // Every later move of the horizon brings its increment and costs the interface's overhead.
    long long planned = std::max(usable + (increment - overhead) * (horizon - 1), 0LL);
    long long soft = planned / horizon;
    long long share = movesToGo > 0 ? std::clamp<long long>(movesToGo + 1, 2, HARD_CLOCK_SHARE)
                                    : HARD_CLOCK_SHARE;
    long long hard = std::min(soft * HARD_STRETCH, usable / share);
    long long floor = std::max(std::min(MIN_MOVE_TIME, clock / 4), 0LL);
    hard = std::max(hard, floor);
    soft = std::clamp(soft, floor, hard);
    return MoveBudget{soft, hard};
}

int softTimeScale(int stableIterations, int scoreDrop) {
    int stability = STABILITY_SCALE[std::clamp(stableIterations, 0, STABILITY_STEPS)];
    int fall = 1000 + std::clamp(scoreDrop, 0, FULL_SCORE_DROP) * DROP_SCALE / FULL_SCORE_DROP;
    return std::clamp(stability * fall / 1000, MIN_SOFT_SCALE, MAX_SOFT_SCALE);
}
