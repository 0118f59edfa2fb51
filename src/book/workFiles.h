// The work files of book creation and pruning: named uniquely in the book's directory, created
// exclusively, removed at the end, and those that killed runs left behind cleared away.
#pragma once

#include <cstdio>
#include <string>

enum class WorkFile { TMP, RUN, MERGED };

// The set of one creation or pruning
// Removes the stale work files of the book's directory (removeStaleWorkFiles) and chooses
// the unique suffix of this run's files (workFileTag). bookRunCount becomes 0.
void beginWorkFiles();
// Removes every work file of this run (the work file, the runs, the merge) and empties
// workFileTag and bookRunCount.
void endWorkFiles();
// Removes, in the book's directory, every work file of creation and pruning and every file
// beside the book that no live process can still be writing: the names carry the process id
// of their maker (those of other live processes stay), and names without one are an older
// program's fixed names.
void removeStaleWorkFiles();

// One file (run: the run's number for WorkFile::RUN)
// Its name: the book's directory, the kind's name and workFileTag (chosen here when empty).
std::string workFileName(WorkFile kind, int run = 0);
// Creates it anew for writing, exclusively; nullptr (errno set) when it cannot.
FILE* createWorkFile(WorkFile kind, int run = 0);
// Opens it for reading without following a link; nullptr when it is not there.
FILE* openWorkFile(WorkFile kind, int run = 0);
void removeWorkFile(WorkFile kind, int run = 0);
