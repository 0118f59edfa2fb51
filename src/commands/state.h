// Settings owned by the command dispatcher and the xboard dialogue's clocks, ratings and names.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "board/moveList.h"

constexpr int NAME_SIZE = 64; // opponent and host names: 63 characters and the NUL

// 1: ponder after the engine's reply in the xboard dialogue.
extern int ponderMode;
// 1: hash statistics after a move and after "d" ("dh" toggles).
extern int showStatistics;
// 1: the signatures block after "d" and in "cc" ("ds" toggles).
extern int showSignatures;
// Score in centipawns at or below which a draw offer is accepted.
extern int drawThreshold;
// The dispatcher's line for "go", "cc", "hint" and "ponder".
extern MoveList bestLine;

// Moves per time control ("level"; kept, not used by the allotment).
extern int movesPerTimeControl;
extern int engineRating;
extern int opponentRating;
extern char opponentName[NAME_SIZE];
extern char hostName[NAME_SIZE];
// Playing strength as the interfaces set it: the rating of UCI_Elo (FULL_STRENGTH until set)
// and the UCI_LimitStrength switch (0 off); the level in effect is in search/state.h.
extern int strengthElo;
extern int strengthLimited;

// 1 between "analyze" and "exit" in the xboard dialogue.
extern int analyzeMode;
// 1 when the analysis of the position with analysisSignature after analysisPlies moves ended
// by itself (a mate found, the depth limit): it is not started again for the same position.
extern int analysisFinished;
extern uint64_t analysisSignature;
extern int analysisPlies;

// The UCI dialogue. Bytes read from standard input and not yet taken as lines; lines that
// arrived during a search and wait for its end; 1 once standard input has ended; 1 while the
// rest of an overlong line is being skipped.
extern std::string uciInput;
extern std::deque<std::string> uciHeldLines;
extern int uciInputEnded;
extern int uciSkippingLine;
// The running "go": 1 while its bestmove waits for "stop" or "ponderhit" (infinite, ponder),
// 1 while it ponders, 1 once "stop" or "quit" arrived.
extern int uciHoldBestMove;
extern int uciPondering;
extern int uciStopSeen;
extern int uciQuitSeen;
// 1 once a line that starts new work (a position, a go) has been held during the running go:
// the lines after it are left unread until it has been handled.
extern int uciNewWorkHeld;
// Milliseconds the search may run on after "ponderhit"; 0: no time limit.
extern int uciTimeAfterPonderHit;
// The "Ponder" option, 1 for true ("OwnBook" is the book's ownBook).
extern int uciPonderOption;
// Plies the time allotment counts as played before the moves of the current position: the
// moves before a position set up from a FEN.
extern int uciSetupPlies;
