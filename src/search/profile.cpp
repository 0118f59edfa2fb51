// The search profiles by name: choosing one sets the switches of the techniques it uses.
#include "search/profile.h"

#include <strings.h>

#include "eval/state.h"
#include "search/state.h"

namespace {

// Indexed by profile number, so the order must follow DEFAULT_PROFILE (0) and STRONG_PROFILE (1).
const char* const PROFILE_NAMES[] = {"Default", "Strong"};

// The Strong profile's techniques by the names the ini key "strongswitch" gives them.
struct SwitchName {
    const char* name;
    // A pointer to member, so one row reaches the same switch in searchSwitches, strongSwitchSet
    // and strongSwitchValue.
    bool SearchSwitches::*member;
};
const SwitchName SWITCH_NAMES[] = {
    {"aspirationWindows", &SearchSwitches::aspirationWindows},
    {"futilityPruning", &SearchSwitches::futilityPruning},
    {"exchangeEvaluation", &SearchSwitches::exchangeEvaluation},
    {"timeManager", &SearchSwitches::timeManager},
    {"adaptiveNullMove", &SearchSwitches::adaptiveNullMove},
    {"deltaPruning", &SearchSwitches::deltaPruning},
    {"deepReverseFutility", &SearchSwitches::deepReverseFutility},
    {"reductionTable", &SearchSwitches::reductionTable},
    {"historyGravity", &SearchSwitches::historyGravity},
};

// Copies only the switches marked in strongSwitchSet; the others keep the value setSearchProfile
// has just given them, so this must run after those assignments.
void applyStrongOverrides() {
    for (const SwitchName& entry : SWITCH_NAMES)
        if (strongSwitchSet.*entry.member)
            searchSwitches.*entry.member = strongSwitchValue.*entry.member;
}

} // namespace

void setSearchProfile(int profile) {
    // Any number but STRONG_PROFILE selects Default, including the -1 that findSearchProfile
    // returns for an unknown name.
    searchProfile = profile == STRONG_PROFILE ? STRONG_PROFILE : DEFAULT_PROFILE;
    bool strong = searchProfile == STRONG_PROFILE;
    // The Default profile has every technique off; the Strong one has them all on.
    searchSwitches = SearchSwitches{};
    searchSwitches.aspirationWindows = strong;
    searchSwitches.futilityPruning = strong;
    searchSwitches.exchangeEvaluation = strong;
    searchSwitches.timeManager = strong;
    searchSwitches.adaptiveNullMove = strong;
    searchSwitches.deltaPruning = strong;
    searchSwitches.deepReverseFutility = strong;
    searchSwitches.historyGravity = strong;
    searchSwitches.reductionTable = strong;
    if (strong)
        applyStrongOverrides();
    // Not part of SearchSwitches, so no strongswitch override reaches it; it follows
    // strongEvalNetwork as it stands at this call.
    networkEvaluation = strong && strongEvalNetwork;
}

bool overrideStrongSwitch(const char* name, bool on) {
    for (const SwitchName& entry : SWITCH_NAMES) {
        if (strcasecmp(name, entry.name) != 0)
            continue;
        // Recorded under either profile, before the rebuild below reads it.
        strongSwitchSet.*entry.member = true;
        strongSwitchValue.*entry.member = on;
        // Rebuilds all switches for the profile in force: with Strong the new value acts at once,
        // with Default every technique stays off and the override waits.
        setSearchProfile(searchProfile);
        return true;
    }
    return false;
}

int findSearchProfile(const char* word) {
    for (int profile = DEFAULT_PROFILE; profile <= STRONG_PROFILE; ++profile)
        if (strcasecmp(word, PROFILE_NAMES[profile]) == 0)
            return profile;
    return -1;
}

const char* searchProfileName(int profile) {
    // Any other number reads as "Default", which keeps the index inside the table.
    return PROFILE_NAMES[profile == STRONG_PROFILE ? STRONG_PROFILE : DEFAULT_PROFILE];
}
