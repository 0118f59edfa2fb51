// Definitions of the dialogues' settings and clocks (declared and described in
// commands/state.h).
#include "commands/state.h"

#include "search/strength.h"

int ponderMode = 1;
int showStatistics = 0;
int showSignatures = 0;
int drawThreshold = -80;
MoveList bestLine;

int movesPerTimeControl = 0;
int engineRating = 0;
int opponentRating = 0;
char opponentName[NAME_SIZE] = "";
char hostName[NAME_SIZE] = "";
int strengthElo = FULL_STRENGTH;
int strengthLimited = 0;

// Written by "analyze" and "exit"; the finished analysis by the dialogue after each search.
int analyzeMode = 0;
int analysisFinished = 0;
uint64_t analysisSignature = 0;
int analysisPlies = 0;

// UCI input and the state of its "go" (see the header).
std::string uciInput;
std::deque<std::string> uciHeldLines;
int uciInputEnded = 0;
int uciSkippingLine = 0;
int uciHoldBestMove = 0;
int uciPondering = 0;
int uciStopSeen = 0;
int uciQuitSeen = 0;
int uciNewWorkHeld = 0;
int uciTimeAfterPonderHit = 0;
int uciPonderOption = 0;
int uciSetupPlies = 0;
