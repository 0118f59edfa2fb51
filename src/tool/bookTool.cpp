// quon-tool makebook: builds a book from a PGN file with the creation routines of the book
// menu, collecting every move of every game, without the menu's dialogue.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/bookCreate.h"
#include "book/bookMenu.h"
#include "book/pgnReader.h"
#include "book/state.h"
#include "eval/pawnHash.h"
#include "search/state.h"
#include "search/transTable.h"
#include "tool/tool.h"

namespace {

// Creation shrinks the tables and gives them back; a tool that never searches keeps them small.
constexpr int TOOL_HASH_ENTRIES = HASH_ENTRIES_PER_MB * MIN_HASH_MB;

} // namespace

int makebookCommand(int argc, char** argv) {
    // --depth limits the plies used of each game; --run-pairs sets how many pairs creation
    // holds in memory before it sorts them into a run on disk (0: all of them, in memory).
    int depth = WHOLE_GAME;
    long long runPairs = BOOK_RUN_RECORDS;
    while (argc > 2) {
        const char* option = argv[argc - 2];
        long long value = std::atoll(argv[argc - 1]);
        if (std::strcmp(option, "--depth") == 0 && value > 0)
            depth = static_cast<int>(value);
        else if (std::strcmp(option, "--run-pairs") == 0 && value >= 0)
            runPairs = value > 0 ? value : LLONG_MAX;
        else
            break;
        argc -= 2;
    }
    if (argc != 2) {
        std::printf("usage: quon-tool makebook PGN BOOK [--depth PLIES] [--run-pairs N]\n");
        return 1;
    }
    bookRunRecords = runPairs;
    if (std::strlen(argv[1]) >= sizeof bookState.fileName) {
        std::printf("Error: book file name longer than %d characters\n",
                    static_cast<int>(sizeof bookState.fileName) - 1);
        return 1;
    }
    initialiseForTool();
    allocatePawnTable(PAWN_TABLE_START_ENTRIES);
    hashEntries = TOOL_HASH_ENTRIES;
    allocateHashTableOrSmaller();
    std::snprintf(bookState.fileName, sizeof bookState.fileName, "%s", argv[1]);
    FILE* pgn = openPgnFile(argv[0]);
    if (pgn == nullptr)
        return 1;
    if (!createBook(pgn, depth, ALL_MOVES) || !bookAvailable)
        return 1;
    std::printf("%d games, %d positions\n", gamesFound, bookState.positions);
    return 0;
}
