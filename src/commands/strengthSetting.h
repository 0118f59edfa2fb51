// The playing-strength setting as the dialogues offer it: the console's "elo", the ini key of
// the same name, and the option pair UCI_LimitStrength / UCI_Elo of the interfaces.
#pragma once

// "elo n [seed]": n below the full strength sets that level (limited below by the weakest),
// n at or above it switches the limit off; a second number restarts the level's random stream
// with that seed. No number leaves everything unchanged.
void eloCommand(const char* arguments);
// The option pair: the rating counts only while the limit is on, as in UCI.
void setLimitStrength(bool on);
void setStrengthElo(int rating);
// The start-up line naming the level; nothing when the limit is off.
void printStrengthStartupLine();
