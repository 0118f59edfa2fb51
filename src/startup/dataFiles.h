// Where the ini file and the book are found: the working directory first, then beside the
// program, then the installed data directory. Fills the search list of startup/state.
#pragma once

#include <cstdio>

// The environment variable that limits the look-up to the working directory.
constexpr const char* LOCAL_ONLY_VARIABLE = "QUON_LOCAL_ONLY";

// Search list
// Sets localFilesOnly from the environment and fills searchDirectories: the directory of
// argument 0 (up to its last '/' or '\'), the directory of the running executable, the data
// directory of an installation around either of them, and the data directory named at build
// time. Each directory appears once.
void findSearchDirectories(const char* argument0);
// The data directory named at build time, ending in '/'.
const char* installedDataDirectory();

// Look-up
// Opens iniFileName for reading: programPath + iniFileName as always, then each directory of
// the search list. Sets iniDirectory and prints "Ini file: " and the path when the file came
// from a search directory. nullptr when no place has it, or when programPath + iniFileName is
// there but no regular file (notRegular; the search directories are then not tried).
FILE* openIniFile(bool& notRegular);
// A relative name that is not readable as given (and is not there as something other than a
// regular file) is looked for in iniDirectory, then in the search list: true with the first
// path found in found (size bytes), else false with found empty (the name stands as given).
bool locateDataFile(const char* name, char* found, int size);
// A relative book name that is not readable as given is looked for in iniDirectory, then in
// the search list; bookLocation becomes the first path found, or stays empty.
void locateBook();

// Paths
// Copies path up to and including its last '/' or '\' into directory (size bytes); false
// when path holds no separator or the part does not fit.
bool findDirectoryPart(const char* path, char* directory, int size);
