// "quon bench [depth] [threads] [Default|Strong]": the command-line benchmark that engine-testing
// frameworks run, over the positions of the search signature.
#pragma once

// True when the first argument is "bench".
bool isBenchmarkRequest(int argc, const char* const* argv);
// Searches each signature position as a freshly started engine would (empty tables and
// move-ordering memory, no book, no ini file), at its own depth or at the depth given (0: its
// own), with
// the threads given (1 by default) and the profile named (Default by default); prints one line
// per position and last "N nodes M nps". With one thread and no depth N is the profile's
// signature. Returns the process's exit status: 1 after a usage line for bad arguments.
int runCommandLineBenchmark(int argc, const char* const* argv);
