// The pool of helper search threads: created once, woken for every search that uses more than
// one thread, each helper searching a copy of the main thread's position (lazy SMP).
#pragma once

// Threads
// The processor's hardware threads (at least 1): the largest value of searchThreads.
int hardwareThreads();
// Wakes count - 1 helpers (creating those the pool lacks) to run work, each on a copy of the
// calling thread's position, game history, move-ordering memory and pawn-table size, and
// returns once all have copied them; sets helperNodes to 0. With count 1 it starts nothing.
void startHelperThreads(int count, void (*work)());
// Stops the helpers of the running search through moveNow and waits until every one has
// stopped; moveNow then holds what it held before. Nothing happens when none was started.
void stopHelperThreads();
// True while the running search has helpers.
bool hasHelperThreads();
// Ends and joins every helper thread (at exit, and when a test wants none left).
void endHelperThreads();
