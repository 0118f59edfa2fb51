// The Strong profile's budget of a move from the clock: soft and hard limits that keep a
// reserve of the clock, and the share of the soft limit that the best move's stability and the
// score's fall leave to the next iteration.
#pragma once

// The least time in milliseconds a move is given when the clock allows it.
constexpr long long MIN_MOVE_TIME = 10;
// Bounds of softTimeScale, per mille.
constexpr int MIN_SOFT_SCALE = 600;
constexpr int MAX_SOFT_SCALE = 2000;

// The limits of one move in milliseconds: no iteration begins past half of the soft limit as
// scaled by softTimeScale; the hard limit ends the search.
struct MoveBudget {
    long long softTime;
    long long hardTime;
};

// Budget
// The limits for clock milliseconds left before this move, increment milliseconds gained per
// move, movesToGo moves to the next time control (0: none, the clock lasts the game) and
// overhead milliseconds that the interface takes per move. A reserve of the clock is never
// planned for; the hard limit is at most half of the clock (a smaller share with more moves
// to go) and never below the smaller of MIN_MOVE_TIME and a quarter of the clock; the soft
// limit lies between that floor and the hard limit.
MoveBudget budgetFromClock(long long clock, long long increment, int movesToGo, int overhead);
// Per mille of the soft limit for the next iteration: more when the best move has just
// changed, less the more iterations it has stayed (stableIterations, 0 when the iteration just
// completed changed it); more when the score fell by scoreDrop centipawns (negative: it rose,
// which changes nothing). Within MIN_SOFT_SCALE..MAX_SOFT_SCALE.
int softTimeScale(int stableIterations, int scoreDrop);
