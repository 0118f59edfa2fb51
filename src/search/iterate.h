// Iterative deepening at the root, the xboard time allotment, pondering and thinking output.
#pragma once

#include "board/moveList.h"

// Clocks are kept within about six days either way, so that the time allotment can add and
// compare them without overflowing; an increment and a fixed time per move within 0 and that.
// The increment's largest value is the clocks' limit in whole seconds.
constexpr long long MAX_CLOCK_MS = 1 << 29;
constexpr long long MAX_INCREMENT_MS = MAX_CLOCK_MS / 1000 * 1000;

// The clocks and times of a time control as the dialogues receive them.
enum class TimeField { ENGINE_CLOCK, OPPONENT_CLOCK, INCREMENT, MOVE_TIME };

// Fills line with the best line (element 0 is the move to play); may answer from the book
// when bookAllowed is 1. Only the moves of rootFilter (when it holds any) are played at the
// root; with multiPv above 1 that many best moves are each searched to full depth. Returns the
// score of the last completed iteration, or 0.
int searchPosition(MoveList& line, int bookAllowed);
// Searches on the position after the expected reply until input arrives; board as before.
void ponderSearch(MoveList& line);
// Searches the position without a time limit until input arrives (other than the status
// requests it answers) or the search ends by itself: true when it ended by itself.
bool analysisSearch(MoveList& line);
// Time control
// Stores a dialogue's value in milliseconds, bounded, in searchLimits: the engine's clock
// (engineClock), the opponent's (opponentClock), the increment (timeIncrement) or a fixed time
// per move (searchTime). Every clock and time of "go", "time", "otim", "level" and "st" passes
// through here.
void setTimeControl(TimeField field, long long milliseconds);
// The xboard dialogue's time for this move in milliseconds, from the clocks and the number of
// moves played.
int allotMoveTime();
// The stronger profile's hard limit in milliseconds for a soft limit of softTime, from the
// engine's clock.
int hardMoveTime(int softTime);
// The same with the number of plies played given (a game set up from a position is not in its
// opening) and, when movesToGo is positive, that many moves left instead of the fixed count.
int allotMoveTime(int played, int movesToGo);
void printThinking(const MoveList& line, int depth, int score);
void printPonderThinking(const MoveList& line, int depth, int score);
