// The search's clock and input poll: the stopwatch, the test for waiting input, the periodic
// stop test of a running search and the node count that paces it.
#pragma once

#include <cstdint>

// A running search tests for its end once per this many nodes; a search of less than
// SHORT_SEARCH_TIME milliseconds, which the longer interval would overrun, and a ponder search,
// which the opponent's move ends on the engine's own time, once per SHORT_STOP_TEST_INTERVAL
// nodes (searchPosition chooses through stopTestMask).
constexpr int STOP_TEST_INTERVAL = 32768;
constexpr int SHORT_STOP_TEST_INTERVAL = 1024;
constexpr int SHORT_SEARCH_TIME = 1000;

// Stopwatch
// Milliseconds of the monotonic clock, from an arbitrary start: every elapsed time is measured
// on it, since a change of the system's date (a time server, the user) does not move it.
long long monotonicMilliseconds();
// Wall-clock milliseconds since the epoch, for seeds only.
long long wallClockMilliseconds();
// Restarts the stopwatch (start-up and every search): sets searchStart.
void startStopwatch();
// Milliseconds since the stopwatch was started.
int elapsedTime();

// Input poll
// 1 when a character waits on standard input (pushed back, not consumed).
int keyPressed();
// True when standard input's descriptor is readable now (waiting input or its end).
bool inputReady();
// Moves the characters the stop test took from standard input and held into line, as readLine
// does; true when they completed a line (then closed as readLine closes it), false when the rest
// of it is still to be read from standard input.
bool takeHeldLine(char* line, int size, int& length);
// Copies the next line waiting on standard input, without its line end, into line (size
// bytes, a longer line cut); the line is taken from standard input and held (heldInput), where
// the input loop reads it first. False when no line waits.
bool peekWaitingLine(char* line, int size);
// The status line of the running or last search: "stat01: " centiseconds, nodes, depth, root
// moves still to search, root moves in all.
void printSearchStatus();

// Running search
// The periodic test of a running search: sets moveNow when the time is up, input waits or the
// nodes of all threads reach searchNodeLimit. During the analysis a waiting "." line is
// answered with the status line instead, and the search goes on. On a helper thread it only
// adds the helper's nodes to helperNodes (publishNodeCount).
void testSearchStop();
// Adds the part of a helper thread's nodeCount not yet counted to helperNodes.
void publishNodeCount();
// Nodes of all threads of the running or the last search: nodeCount and helperNodes.
uint64_t searchedNodes();
// Counts one node in nodeCount and runs the stop test when the
// count before it has none of the bits of stopTestMask set, and when it reaches searchNodeLimit
// or levelNodeLimit.
void countNode();
