/*
 * Turns ratings and an on/off switch into a playing level: each setter stores its part in
 * strengthElo or strengthLimited, then applyStrength derives the level from both.
 */
#include "commands/strengthSetting.h"

#include <cstdio>

#include "commands/state.h"
#include "notation/textInput.h"
#include "search/state.h"
#include "search/strength.h"

namespace {

void applyStrength() {
    setStrength(strengthLimited ? strengthElo : 0);
}

int limitedRating(int rating) {
    return rating < MIN_STRENGTH ? MIN_STRENGTH : rating > FULL_STRENGTH ? FULL_STRENGTH : rating;
}

} // namespace

void eloCommand(const char* arguments) {
    int rating;
    const char* end = nullptr;
    if (!readInteger(arguments, rating, &end))
        return;
    strengthElo = limitedRating(rating);
    // Compared after clamping, so a rating above FULL_STRENGTH also switches the limit off.
    strengthLimited = strengthElo < FULL_STRENGTH ? 1 : 0;
    applyStrength();
    int seed;
    if (readInteger(end, seed))
        seedStrengthRandom(static_cast<uint64_t>(static_cast<unsigned>(seed)));
}

void setLimitStrength(bool on) {
    strengthLimited = on ? 1 : 0;
    applyStrength();
}

// Leaves the switch alone, so both options may arrive in either order.
void setStrengthElo(int rating) {
    strengthElo = limitedRating(rating);
    applyStrength();
}

void printStrengthStartupLine() {
    if (strengthLevel == 0)
        return;
    std::printf("Playing strength = %d Elo\n", strengthLevel);
    std::fflush(stdout);
}
