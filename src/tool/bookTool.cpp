// quon-tool makebook: builds a book from a PGN file with the creation routines of the book
// menu, collecting every move of every game, without the menu's dialogue.
#include <cstdio>
#include <cstring>

#include "book/bookCreate.h"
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
    if (argc != 2) {
        std::printf("usage: quon-tool makebook PGN BOOK\n");
        return 1;
    }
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
    FILE* pgn = std::fopen(argv[0], "r");
    if (pgn == nullptr) {
        std::printf("error opening file: %s\n", argv[0]);
        return 1;
    }
    if (!createBook(pgn, WHOLE_GAME, ALL_MOVES) || !bookAvailable)
        return 1;
    std::printf("%d games, %d positions\n", gamesFound, bookState.positions);
    return 0;
}
