// The search profiles by name: choosing one sets the switches of the techniques it uses.
#include "search/profile.h"

#include <strings.h>

#include "eval/state.h"
#include "search/state.h"

namespace {

const char* const PROFILE_NAMES[] = {"Default", "Strong"};

} // namespace

void setSearchProfile(int profile) {
    searchProfile = profile == STRONG_PROFILE ? STRONG_PROFILE : DEFAULT_PROFILE;
    bool strong = searchProfile == STRONG_PROFILE;
    searchSwitches.aspirationWindows = strong;
    searchSwitches.lateMoveReductions = strong;
    searchSwitches.futilityPruning = strong;
    searchSwitches.exchangeEvaluation = strong;
    searchSwitches.timeManager = strong;
    searchSwitches.adaptiveNullMove = strong;
    searchSwitches.deltaPruning = strong;
    searchSwitches.deepReverseFutility = strong;
    networkEvaluation = strong && strongEvalNetwork;
}

int findSearchProfile(const char* word) {
    for (int profile = DEFAULT_PROFILE; profile <= STRONG_PROFILE; ++profile)
        if (strcasecmp(word, PROFILE_NAMES[profile]) == 0)
            return profile;
    return -1;
}

const char* searchProfileName(int profile) {
    return PROFILE_NAMES[profile == STRONG_PROFILE ? STRONG_PROFILE : DEFAULT_PROFILE];
}
