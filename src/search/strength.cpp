#include "search/strength.h"

#include <cmath>

#include "board/tables.h"
#include "search/state.h"

namespace {

// The bottom of the parameters' range searches about MIN_NODE_BUDGET nodes a move and its top
// about FULL_NODE_BUDGET (what the full search spends in a few tenths of a second); between
// them the budget grows geometrically with the rating.
constexpr double MIN_NODE_BUDGET = 48.0;
constexpr double FULL_NODE_BUDGET = 150000.0;
// Root moves at the bottom of the range may gain up to MAX_ROOT_MARGIN centipawns; the margin
// shrinks with the square of the distance to the top, so that the lowest levels drop a pawn or
// two now and then while from the middle of the scale on it stays well below a minor piece and
// no piece is given away on purpose.
constexpr double MAX_ROOT_MARGIN = 500.0;
// Share of the allotted time, in percent, at the bottom of the parameters' range; it grows
// to all of it.
constexpr double MIN_TIME_PERCENT = 25.0;
// Where on the parameters' range (0 the bottom, 1 its top) the weakest level stands, and the
// rating points from there to the top. Games at 10 s + 0.1 against stockfish's rated levels
// (data/matches/) put a cliff just below the share of 1000 and rate the range above it about
// linearly: the line through the measured shares of 1000, 1350 and 1500 reaches the top at
// FULL_STRENGTH, where the full search takes over. Below 1000 the levels fall off that cliff,
// steeper than the scale.
constexpr double WEAKEST_SHARE = 0.2;
constexpr double RATING_SPAN = 1000.0;

} // namespace

void setStrength(int rating) {
    if (rating == 0 || rating >= FULL_STRENGTH) {
        strengthLevel = 0;
        strengthNodeBudget = 0;
        strengthMargin = 0;
        strengthTimePercent = 100;
        return;
    }
    if (rating < MIN_STRENGTH)
        rating = MIN_STRENGTH;
    strengthLevel = rating;
    double above = rating - MIN_STRENGTH;
    double share = WEAKEST_SHARE + (1.0 - WEAKEST_SHARE) * above / RATING_SPAN;
    if (share > 1.0)
        share = 1.0;
    strengthNodeBudget =
        static_cast<int>(MIN_NODE_BUDGET * std::pow(FULL_NODE_BUDGET / MIN_NODE_BUDGET, share));
    double weakness = 1.0 - share;
    strengthMargin = static_cast<int>(MAX_ROOT_MARGIN * weakness * weakness + 0.5);
    strengthTimePercent = static_cast<int>(MIN_TIME_PERCENT + (100.0 - MIN_TIME_PERCENT) * share);
}

void seedStrengthRandom(uint64_t seed) {
    strengthRandomState = seed;
}

uint64_t nextStrengthRandom() {
    return nextSplitMix(strengthRandomState);
}

void drawRootMargins(const MoveList& moves) {
    uint64_t range = static_cast<uint64_t>(strengthMargin) + 1;
    for (int i = 0; i < moves.size(); ++i)
        rootMargins[moves[i].from()][moves[i].to()] =
            static_cast<int>(nextStrengthRandom() % range);
}

int rootMargin(Move move) {
    return strengthLevel ? rootMargins[move.from()][move.to()] : 0;
}
