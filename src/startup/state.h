// Start-up settings and the shared command buffer.
#pragma once

constexpr int FILE_NAME_SIZE = 256;      // ini file name, program path and composed paths
constexpr int COMMAND_BUFFER_SIZE = 256; // 255 characters and the terminating NUL
constexpr int DIRECTORY_SIZE = 1024;     // a directory searched for the ini file and the book
constexpr int MAX_SEARCH_DIRECTORIES = 8;

// Name of the ini file ("i=" argument), default "quonx.ini".
extern char iniFileName[FILE_NAME_SIZE];
// Network file of the ini key "evalfile"; empty: the built-in network.
extern char evalFileName[FILE_NAME_SIZE];
// Transposition table size in MB from "m="; 0 when not given.
extern int memorySize;
// Prefix of argument 0 up to its last backslash; empty when it holds none.
extern char programPath[FILE_NAME_SIZE];
// The line being collected by the input loop and the ini reader.
extern char commandBuffer[COMMAND_BUFFER_SIZE];
// Characters collected in commandBuffer so far (0..255).
extern int commandLength;
// True when the ini file and the book are looked for in the working directory alone
// (QUON_LOCAL_ONLY in the environment, as every test runner sets it).
extern bool localFilesOnly;
// Directories searched after the working directory, each ending in a separator, in order:
// beside the program, then the data directory.
extern char searchDirectories[MAX_SEARCH_DIRECTORIES][DIRECTORY_SIZE];
extern int searchDirectoryCount;
// Directory of the ini file read, ending in a separator; empty when it came from the working
// directory or none was found.
extern char iniDirectory[DIRECTORY_SIZE];
