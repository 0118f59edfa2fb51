// The search's clock and input poll: the stopwatch, the test for waiting input, the periodic
// stop test of a running search and the node count that paces it.
#pragma once

// A running search tests for its end once per this many nodes.
constexpr int STOP_TEST_INTERVAL = 32768;

// Stopwatch
// Wall-clock milliseconds (seconds * 1000 + milliseconds).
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

// Running search
// The periodic test of a running search: sets moveNow when the time is up or input waits.
void testSearchStop();
// Counts one node in nodeCount (wrapping, never overflowing), runs the stop test once per
// STOP_TEST_INTERVAL nodes and sets moveNow when the count reaches searchNodeLimit.
void countNode();
