// The answers to "--help" and "--version", given before any start-up work.
#include "startup/usage.h"

#include <cstdio>
#include <cstring>

#include "eval/network.h"
#include "startup/dataFiles.h"
#include "startup/state.h"

namespace {

// The last entry introduces the search places, and printUsage lists the directories right after
// it, so new text belongs above that entry.
const char* const USAGE_LINES[] = {
    "Usage: quon [i=INIFILE] [m=MEGABYTES]",
    "       quon bench [depth] [threads] [Default|Strong]",
    "       quon --help | --version",
    "",
    "Quon is a chess engine. Started at a terminal it shows the board and reads moves and",
    "commands (\"help\" lists them); the command \"xboard\" switches to the xboard protocol",
    "(version 2) and the command \"uci\" to UCI, which graphical interfaces and tournament",
    "programs send themselves.",
    "",
    "  i=INIFILE    read the settings from INIFILE instead of quonx.ini",
    "  m=MEGABYTES  memory for the transposition table in MB (overrides the ini key memory)",
    "  bench        search the signature positions and print \"N nodes M nps\" last",
    "  --help       print this text and exit",
    "  --version    print the version and exit",
    "",
    "Files:",
    "  quonx.ini    settings, one key and value a line (the installed copy lists the keys)",
    "  book.bk      the opening book (the ini key book names another)",
    "  games.pgn    game log, appended in the working directory when it is writable",
    "  bench.txt    benchmark report, written in the working directory",
    "  EVALFILE     the Strong profile's network, named by the ini key evalfile (without it",
    "               the network built into the program)",
    "",
    "The ini file and the book are looked for in these places; the first one that has the",
    "file wins:",
};

// The arguments, the dialogues, the files and the places searched for them.
void printUsage() {
    for (const char* line : USAGE_LINES)
        std::printf("%s\n", line);
    std::printf("  the working directory\n");
    // Prints what findSearchDirectories stored, in the stored order, so that call has to come
    // first. With a count of 0 the working directory stands alone.
    for (int k = 0; k < searchDirectoryCount; ++k)
        std::printf("  %s\n", searchDirectories[k]);
    if (localFilesOnly)
        std::printf("(%s is set: the working directory only)\n", LOCAL_ONLY_VARIABLE);
    else
        std::printf("%s=1 in the environment limits the look-up to the working directory.\n",
                    LOCAL_ONLY_VARIABLE);
    // This is the checksum of the network built into the program. A file named by the ini key
    // evalfile plays no part, since main gets here before the start-up has read an ini file.
    std::printf("\nBuilt-in network: network %08x\n", builtInNetworkChecksum());
    std::fflush(stdout);
}

} // namespace

bool answerInformationRequest(int argc, const char* const* argv) {
    // Starts at 1 because argument 0 is the program path; with argc 0 or 1 the body does not run.
    // main asks this first, so "quon bench --help" prints the usage instead of starting a
    // benchmark.
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--help") == 0) {
            // The start-up has not run yet, so the directories that printUsage lists are looked up
            // here.
            findSearchDirectories(argv[0]);
            printUsage();
            return true;
        }
        if (std::strcmp(argv[k], "--version") == 0) {
            std::printf("%s\n", VERSION_TEXT);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}
