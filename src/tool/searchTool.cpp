// quon-tool search: a fixed-depth search of one position as a freshly started engine makes it,
// with thinking lines in the xboard form, then the node count and the move found.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/state.h"
#include "eval/network.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "search/clock.h"
#include "search/iterate.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/transTable.h"
#include "tool/tool.h"

namespace {

int printSearchUsage() {
    std::printf("usage: quon-tool search DEPTH [FEN] [--hash MB] [--profile NAME] "
                "[--eval hand|network] [--evalfile FILE]\n");
    return 1;
}

} // namespace

int searchCommand(int argc, char** argv) {
    // Depth is the one required argument; options and FEN words may follow it in any order.
    if (argc < 1)
        return printSearchUsage();
    char* end = nullptr;
    long depth = std::strtol(argv[0], &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
    // refused. An empty argument leaves end on the terminator but gives depth 0, which the lower
    // bound refuses.
    if (*end != '\0' || depth < 1 || depth > 64)
        return printSearchUsage();
    // 0 means no --hash was given and keeps the start-up size; likewise evalChoice -1 leaves
    // strongEvalNetwork alone.
    int hashMegabytes = 0;
    int profile = DEFAULT_PROFILE;
    int evalChoice = -1;
    const char* evalFile = nullptr;
    std::vector<char*> fenWords;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hash") == 0) {
            if (i + 1 >= argc)
                return printSearchUsage();
            // atoi gives 0 for text that is no number, and max lifts that to MIN_HASH_MB.
            hashMegabytes = std::max(MIN_HASH_MB, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--profile") == 0) {
            // The bound is tested first, so argv[++i] is read only when a value follows the
            // option.
            if (i + 1 >= argc || (profile = findSearchProfile(argv[++i])) < 0)
                return printSearchUsage();
        } else if (std::strcmp(argv[i], "--eval") == 0) {
            if (i + 1 >= argc || (evalChoice = findEvalChoice(argv[++i])) < 0)
                return printSearchUsage();
        } else if (std::strcmp(argv[i], "--evalfile") == 0) {
            if (i + 1 >= argc)
                return printSearchUsage();
            evalFile = argv[++i];
        } else {
            // A FEN may come quoted as one argument or as separate words; setupToolPosition joins
            // them with blanks.
            fenWords.push_back(argv[i]);
        }
    }

    // This sets up the tables and the initial position, so it precedes the options, which adjust
    // that state.
    initialiseForTool();
    if (hashMegabytes > 0)
        hashEntries = hashEntriesForMegabytes(hashMegabytes);
    // The pawn table comes first: the memory limit counts it.
    const bool pawnTableReady = allocatePawnTable(PAWN_TABLE_START_ENTRIES);
    if (pawnTableReady)
        limitHashEntries();
    // If the pawn table failed, the short circuit skips the main table too.
    if (!pawnTableReady || !allocateHashTable()) {
        std::printf("Error: not enough memory for the hash tables\n");
        return 1;
    }
    if (evalFile != nullptr && !loadNetworkFile(evalFile))
        return 1;
    if (evalChoice >= 0)
        strongEvalNetwork = evalChoice == 1;
    // Without FEN words the search runs from the initial position that initialiseForTool left.
    if (!fenWords.empty() && !setupToolPosition(static_cast<int>(fenWords.size()), fenWords.data()))
        return 1;

    // Nothing typed may cut a fixed-depth search short: the node count must be reproducible.
    if (std::freopen("/dev/null", "r", stdin) == nullptr)
        return 1;
    setSearchProfile(profile);
    searchLimits.maxDepth = static_cast<int>(depth);
    searchLimits.searchTime = INT_MAX;
    searchLimits.postMode = 1;
    xboardThinking = 1;
    MoveList line;
    searchPosition(line, 0);
    std::printf("nodes %llu\n", static_cast<unsigned long long>(searchedNodes()));
    std::printf("bestmove ");
    // An empty line means the search gave no move, so there is no entry 0 to print.
    if (line.empty())
        std::printf("(none)");
    else
        moveToCoordinate(line, 0);
    std::printf("\n");
    return 0;
}
