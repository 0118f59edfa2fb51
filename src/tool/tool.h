// Subcommands of quon-tool, the developer's companion. Each takes the arguments after its
// name and returns the process exit status.
#pragma once

int perftCommand(int argc, char** argv);
int divideCommand(int argc, char** argv);
int movesCommand(int argc, char** argv);
int evalCommand(int argc, char** argv);
int searchCommand(int argc, char** argv);
int makebookCommand(int argc, char** argv);
int randomGamesCommand(int argc, char** argv);
int datagenCommand(int argc, char** argv);

// Sets up the engine's tables and a new game as the program does at start-up, without the
// ini file, the book or the banner.
void initialiseForTool();
// Sets up the full six-field FEN given in argv[0..] (joined by blanks); prints an error line
// and returns false when it is malformed.
bool setupToolPosition(int argc, char** argv);
// The Strong profile's evaluation named by word: 0 "hand", 1 "network", -1 neither (the
// developer's switch of the search and datagen commands).
int findEvalChoice(const char* word);
