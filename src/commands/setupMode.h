// The interactive position setup dialogue ("setup").
#pragma once

// Runs the dialogue on standard input until "exit" passes the validation or input ends.
void setupMode();

// Parts of the dialogue
// Puts the men of pattern on rank (1..8), file a first; other characters leave their square as
// it was, characters after the eighth are ignored. Then derives the rest of the board.
void setRank(int rank, const char* pattern);
// The message of the first plausibility test the board fails, or nullptr when all pass.
const char* setupProblem();
