// Iterative deepening at the root, time control, pondering, thinking output and the clock.
#pragma once

#include "board/moveList.h"

// Fills line with the best line (element 0 is the move to play); may answer from the book
// when bookAllowed is 1. Returns the score of the last completed iteration, or 0.
int searchPosition(MoveList& line, int bookAllowed);
// Searches on the position after the expected reply until input arrives; board as before.
void ponderSearch(MoveList& line);
// Searches the position without a time limit until input arrives (other than the status
// requests it answers) or the search ends by itself: true when it ended by itself.
bool analysisSearch(MoveList& line);
// The status line of the running or last search: "stat01: " centiseconds, nodes, depth, root
// moves still to search, root moves in all.
void printSearchStatus();
// The next character of standard input, after those the periodic input test took and held.
int readInputCharacter();
// The xboard dialogue's time for this move in milliseconds, from the clocks and the number of
// moves played.
int allotMoveTime();
// Milliseconds since the stopwatch was started.
int elapsedTime();
// Restarts the stopwatch (start-up and every search).
void startStopwatch();
// Wall-clock milliseconds (seconds * 1000 + milliseconds).
long long wallClockMilliseconds();
// 1 when a character waits on standard input (pushed back, not consumed).
int keyPressed();
// The periodic test of a running search: sets moveNow when the time is up or input waits.
void testSearchStop();
void printThinking(const MoveList& line, int depth, int score);
void printPonderThinking(const MoveList& line, int depth, int score);
