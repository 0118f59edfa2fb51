// Files written whole: the new content goes to a file beside its target and takes the
// target's place only once every write, the flush to the disk and the close have succeeded,
// so that a full disk or a killed run never leaves a half-written book or report in place; an
// append that fails is taken back.
#pragma once

#include <cstddef>
#include <cstdio>

// Characters that the name of the file beside a target adds to the target's name (".new").
constexpr int ASIDE_SUFFIX_SIZE = 4;
// Characters of a unique suffix at most, with the NUL.
constexpr int UNIQUE_SUFFIX_SIZE = 32;

// Closing
// Flushes and closes stream, which was open for writing. error is the errno value of a write
// that already failed, or 0. Returns error when it is not 0, else the errno value of the flush
// or close that failed (EIO for a failed write that left none), else 0.
int closeWrittenFile(FILE* stream, int error);

// Exclusive creation
// What makes the name of a work file unique: "." with the process id, "." and six hex digits
// of the monotonic clock, written to text (size bytes).
void makeUniqueSuffix(char* text, int size);
// Whether text is such a suffix and nothing more; pid receives its process id.
bool readUniqueSuffix(const char* text, long& pid);
// Creates name for writing, only when nothing (not even a symbolic link) is there under that
// name. nullptr, with errno, when it cannot.
FILE* createExclusiveFile(const char* name);

// Appending
// Appends size bytes of text to the file name, made when it does not exist. Returns 0 when
// all of it is written and closed; otherwise the errno value of the first failure, with the
// file as it was: a regular file cut back to its length before, one the append made removed.
int appendWhole(const char* name, const char* text, size_t size);

// Replacement
// The name of the file beside target: target followed by ".new". One that a killed run left
// there is overwritten by the next replacement.
void asideNameOf(const char* target, char* aside, int size);
// Creates the file beside target exclusively under a name of its own (aside, size bytes):
// target, ".new" and a unique suffix. nullptr, with errno, when it cannot.
FILE* createAside(const char* target, char* aside, int size);
// Flushes stream (aside, open for writing) to the disk, closes it, renames aside over target
// and flushes target's directory. error as for closeWrittenFile. Returns 0 when target holds
// the new content; otherwise the errno value of the first failure, with aside removed and
// target untouched.
int replaceWithAside(FILE* stream, int error, const char* aside, const char* target);
