// Start-up shared by the fuzz targets.
#include "fuzzSetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/state.h"
#include "book/workFiles.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/state.h"

namespace {

// Small tables keep each input quick; the sizes themselves are what "hashsize" tests.
constexpr int FUZZ_HASH_ENTRIES = 65536;
// Has to come to a whole number of kilobytes, because resetForInput restores this size through
// resizePawnTable, which takes kilobytes.
constexpr int FUZZ_PAWN_ENTRIES = 1024;

// Copies of the keys made before any book can replace them. Without them, an input's signatures
// would depend on the book an earlier input opened.
uint64_t startupPieceSquareKey[64][16];
uint64_t startupSideKey;

// Scratch files live in memory where it is available: a disk file per input costs more than
// most inputs.
std::string scratchName(const char* suffix) {
    // The process id keeps fuzzers running side by side apart. Within one process a suffix always
    // gives the same path, so each input overwrites the file of the one before.
    const char* directory = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(directory) + "/quonFuzz-" + std::to_string(getpid()) + "-" + suffix;
}

// Each suffix passed to writeScratchFile or feedStandardInput has to be listed here, or its file
// outlives the process. Names this target never wrote just fail to be removed, which is ignored.
void removeScratchFiles() {
    for (const char* suffix : {"stdin", "pgn", "book", "fen", "ini"})
        std::remove(scratchName(suffix).c_str());
}

// The fixtures the command lines may name, read once at start-up.
struct ScratchFile {
    // Relative to the scratch directory, whereas source is the path of the fixture it is copied
    // from.
    const char* name;
    const char* source;
    std::string contents;
};
ScratchFile scratchFiles[] = {
    {"book.bk", QUON_FUZZ_DATA "/book/small.bk", {}},
    {"g.pgn", QUON_FUZZ_DATA "/book/small.pgn", {}},
    {"g.fen", QUON_FUZZ_DATA "/fen/threePositions.fen", {}},
};

std::string readWholeFile(const char* name) {
    std::string contents;
    FILE* file = std::fopen(name, "rb");
    if (!file)
        std::abort();
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        contents.append(chunk, got);
    std::fclose(file);
    return contents;
}

void writeWholeFile(const char* name, const std::string& contents) {
    FILE* file = std::fopen(name, "wb");
    if (!file)
        std::abort();
    if (!contents.empty() &&
        std::fwrite(contents.data(), 1, contents.size(), file) != contents.size())
        std::abort();
    std::fclose(file);
}

void removeScratchDirectory() {
    for (const char* written : {"bench.txt", "games.pgn"})
        std::remove(written);
    // A creation or pruning removes its work files itself; a crash may leave them.
    removeStaleWorkFiles();
    for (const ScratchFile& file : scratchFiles)
        std::remove(file.name);
    const std::string directory = scratchName("dir");
    if (chdir("/") == 0)
        rmdir(directory.c_str());
}

} // namespace

void enterScratchDirectory() {
    // Read before the change of directory, so that a relative fixture path still resolves.
    for (ScratchFile& file : scratchFiles)
        file.contents = readWholeFile(file.source);
    const std::string directory = scratchName("dir");
    mkdir(directory.c_str(), 0700);
    // The result of mkdir is not looked at, since a directory left under the same name will do;
    // failing to enter it is what aborts.
    if (chdir(directory.c_str()) != 0)
        std::abort();
    // Registered only after the move, because the handler deletes by relative name and would
    // otherwise act on the starting directory.
    std::atexit(removeScratchDirectory);
    restoreScratchFiles();
}

void restoreScratchFiles() {
    for (const char* written : {"bench.txt", "games.pgn"})
        std::remove(written);
    // A creation or pruning removes its work files itself; a crash may leave them.
    removeStaleWorkFiles();
    for (const ScratchFile& file : scratchFiles)
        writeWholeFile(file.name, file.contents);
}

void initialiseForFuzzing() {
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    std::cout << std::fixed;
    std::atexit(removeScratchFiles);
    gameLog = std::fopen("/dev/null", "a");
    initGeometryTables();
    initPieceSquareTables();
    initHashKeys();
    // Must come before the resetForInput call below, which copies these back over the live keys
    // and would otherwise install zeros.
    std::memcpy(startupPieceSquareKey, pieceSquareKey, sizeof pieceSquareKey);
    startupSideKey = sideKey;
    bookAvailable = false;
    initAttackTables();
    initEvalTables();
    if (!allocatePawnTable(FUZZ_PAWN_ENTRIES))
        std::abort();
    hashEntries = FUZZ_HASH_ENTRIES;
    allocateHashTableOrSmaller();
    initPieceAttributes();
    resetForInput(true);
}

void resetForInput(bool clearTable) {
    if (bookState.file) {
        std::fclose(bookState.file);
        bookState.file = nullptr;
    }
    bookAvailable = false;
    std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", "book.bk");
    bookState.bookThreshold = 5;
    bookState.bookSelectivity = 50;
    // A book that opened installed its own keys.
    std::memcpy(pieceSquareKey, startupPieceSquareKey, sizeof pieceSquareKey);
    sideKey = startupSideKey;

    resetSettings();
    searchLimits.pondering = 0;
    commandLength = 0;
    board.boardRotated = 0;
    if (hashEntries != FUZZ_HASH_ENTRIES) {
        hashEntries = FUZZ_HASH_ENTRIES;
        allocateHashTableOrSmaller();
    }
    const int pawnKilobytes = FUZZ_PAWN_ENTRIES * static_cast<int>(sizeof(PawnEntry)) / 1024;
    if (pawnTableKilobytes() != pawnKilobytes)
        resizePawnTable(pawnKilobytes);
    if (clearTable)
        clearHash();
    newGame();
}

std::string writeScratchFile(const char* suffix, const uint8_t* data, size_t size) {
    std::string name = scratchName(suffix);
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return name;
}

// The bytes "d\n" are stored as "d\n\n", an empty input as "\n", and "d" stays as it is.
void feedStandardInput(const uint8_t* data, size_t size) {
    std::string name = scratchName("stdin");
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    // A last line without its line feed is never dispatched and stays waiting in the stream
    // already; only a complete last line needs the stand-in key.
    if (size == 0 || data[size - 1] == '\n')
        std::fputc('\n', file);
    std::fclose(file);
    // Standard input becomes a regular file, so a caller can seek back in it. The buffering has to
    // be set right after this, before the first read.
    if (!std::freopen(name.c_str(), "r", stdin))
        std::abort();
    // The program reads standard input unbuffered, so that the search's descriptor test
    // agrees with what the stream holds.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
}
