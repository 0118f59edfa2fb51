// The search profiles by name: choosing one sets the switches of the techniques it uses.
#pragma once

// Longest profile name and its NUL.
constexpr int PROFILE_NAME_SIZE = 16;

// Sets searchProfile and searchSwitches (DEFAULT_PROFILE or STRONG_PROFILE).
void setSearchProfile(int profile);
// The profile named by word (case ignored), or -1 when no profile has that name.
int findSearchProfile(const char* word);
// The name of a profile as the interfaces show it.
const char* searchProfileName(int profile);
// Turns the Strong profile's technique named name (case ignored) on or off, now if the Strong
// profile is in force and whenever it is chosen again; false when no technique has that name.
bool overrideStrongSwitch(const char* name, bool on);
