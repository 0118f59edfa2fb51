// The start-up settings and the shared command buffer.
#include "startup/state.h"

// Ini file name from "i=", cut to the field; read once at start-up.
char iniFileName[FILE_NAME_SIZE] = "quonx.ini";
// "m=" in MB, limited to the 32-bit range; 0 when not given.
int memorySize = 0;
// Argument 0 up to and including its last backslash; prefixes every file found beside quon.
char programPath[FILE_NAME_SIZE] = "";
// The line being collected, NUL-terminated by the input loop and the ini reader.
char commandBuffer[COMMAND_BUFFER_SIZE];
// Characters in commandBuffer; the dispatcher sets it to 0 after every line.
int commandLength = 0;
// Set from the environment at start-up; false leaves the look-up to searchDirectories.
bool localFilesOnly = false;
// Filled once at start-up by findSearchDirectories; empty in the tests unless they fill it.
char searchDirectories[MAX_SEARCH_DIRECTORIES][DIRECTORY_SIZE];
// Entries of searchDirectories in use.
int searchDirectoryCount = 0;
// Where the ini file was found when not in the working directory; the book is looked for there.
char iniDirectory[DIRECTORY_SIZE] = "";
// Set by the ini key "evalfile", loaded once the built-in network is in place.
char evalFileName[FILE_NAME_SIZE] = "";
