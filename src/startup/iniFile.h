// The ini file: one setting per line, recognised by key prefixes, some lines run as commands.
#pragma once

// Applies one ini line by the key table. Returns the dispatcher's result for a line run as a
// command (0 stops the reading), 1 otherwise.
int treatIniLine(const char* line);
// Reads the ini file that openIniFile finds through commandBuffer; warns when no place has it.
void readIniFile();
// Composes programPath + name into path (FILE_NAME_SIZE bytes); false when it does not fit.
bool composePath(const char* name, char* path);
