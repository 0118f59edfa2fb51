// quon-tool: perft, divide, move lists, evaluation, fixed-depth search and book building.
#include <cstdio>
#include <cstring>

#include "tool/tool.h"

namespace {

// A row serves both the dispatch in main and the help in printUsage, so a command added to the
// table appears in both. The return value of run becomes the exit status.
struct ToolCommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

const ToolCommand TOOL_COMMANDS[] = {
    {"perft", perftCommand, "perft DEPTH [FEN]"},
    {"divide", divideCommand, "divide DEPTH [FEN]"},
    {"moves", movesCommand, "moves [FEN]"},
    {"eval", evalCommand, "eval [FEN]"},
    {"search", searchCommand,
     "search DEPTH [FEN] [--hash MB] [--profile NAME] [--eval hand|network]"},
    {"makebook", makebookCommand, "makebook PGN BOOK [--depth PLIES] [--run-pairs N]"},
    {"randomgames", randomGamesCommand, "randomgames COUNT SEED [MAXPLIES]"},
    {"datagen", datagenCommand,
     "datagen DIRECTORY POSITIONS [--nodes N] [--workers N] [--seed N] [--openings PGN] "
     "[--eval hand|network] [--evalfile FILE]"},
};

int printUsage() {
    std::printf("usage: quon-tool COMMAND ARGUMENTS\n");
    for (const ToolCommand& command : TOOL_COMMANDS)
        std::printf("  quon-tool %s\n", command.usage);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return printUsage();
    // For "quon-tool perft 5" argc is 3, so run gets a count of 1 and "5" as argv[0]: commands see
    // their own arguments from index 0. Names must match exactly; an unknown one ends in the usage
    // text and status 1.
    for (const ToolCommand& command : TOOL_COMMANDS)
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    return printUsage();
}
