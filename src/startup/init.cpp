// The start-up sequence. Its order is fixed: each step below says what it needs from the ones
// before it.
#include "startup/init.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "board/setup.h"
#include "board/tables.h"
#include "book/bookFile.h"
#include "book/state.h"
#include "commands/console.h"
#include "commands/state.h"
#include "commands/strengthSetting.h"
#include "eval/evaluate.h"
#include "eval/network.h"
#include "eval/pawnHash.h"
#include "notation/textInput.h"
#include "search/alphaBeta.h"
#include "search/clock.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/transTable.h"
#include "startup/dataFiles.h"
#include "startup/iniFile.h"
#include "startup/state.h"
#include "startup/usage.h"

namespace {

constexpr int DEFAULT_SEARCH_TIME = 15000;
constexpr int DEFAULT_MAX_DEPTH = 32;
constexpr int DEFAULT_BOOK_THRESHOLD = 5;
constexpr int DEFAULT_BOOK_SELECTIVITY = 50;
constexpr int RANDOM_ADVANCE_MODULUS = 256;

void setDefaults() {
    std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", "book.bk");
    searchLimits.maxDepth = DEFAULT_MAX_DEPTH;
    searchLimits.searchTime = DEFAULT_SEARCH_TIME;
    bookState.bookThreshold = DEFAULT_BOOK_THRESHOLD;
    bookState.bookSelectivity = DEFAULT_BOOK_SELECTIVITY;
}

// The log is opened only for its first entry, so that a run that logs nothing leaves no file.
void nameGameLog() {
    static_assert(GAME_LOG_NAME_SIZE == FILE_NAME_SIZE, "composePath writes FILE_NAME_SIZE bytes");
    if (!composePath("games.pgn", gameLogName))
        gameLogName[0] = 0;
}

} // namespace

void readArguments(int argc, const char* const* argv) {
    std::snprintf(iniFileName, FILE_NAME_SIZE, "%s", "quonx.ini");
    for (int k = 1; k < argc; ++k) {
        if (startsWith(argv[k], "i=")) {
            char word[FILE_NAME_SIZE];
            if (readWord(argv[k] + 2, word, FILE_NAME_SIZE) > 0)
                std::memcpy(iniFileName, word, sizeof word);
        } else if (startsWith(argv[k], "m=")) {
            readInteger(argv[k] + 2, memorySize);
        }
    }
}

void deriveProgramPath(const char* argument0) {
    const char* lastBackslash = std::strrchr(argument0, '\\');
    int length = lastBackslash ? static_cast<int>(lastBackslash - argument0) + 1 : 0;
    if (length > FILE_NAME_SIZE - 1)
        length = FILE_NAME_SIZE - 1;
    std::memcpy(programPath, argument0, static_cast<size_t>(length));
    programPath[length] = 0;
}

void prepareProcess(int argc, const char* const* argv) {
    std::signal(SIGINT, SIG_IGN);
    // The search polls standard input for a waiting character, which a buffer would hide.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::cout << std::fixed;
    readArguments(argc, argv);
    std::printf("%s\n", VERSION_TEXT);
    std::fflush(stdout);
}

void initialiseProgram(const char* argument0) {
    deriveProgramPath(argument0);
    // The places searched for the ini file and the book also come from argument 0.
    findSearchDirectories(argument0);
    // The log and the ini file are looked for beside the program, so the path comes first.
    nameGameLog();
    startStopwatch();
    // Before the ini file, whose "elo" line may set a seed of its own.
    seedStrengthRandom(static_cast<uint64_t>(wallClockMilliseconds()));
    // Defaults before the ini file, which overrides them.
    setDefaults();
    // Ini lines run as commands only change settings; an unknown word among them meets the
    // still empty board, where no move can match, and gets the dispatcher's error line.
    readIniFile();
    // The command line overrides the ini key "memory".
    if (memorySize != 0)
        setHashEntriesFromMegabytes(memorySize);
    initGeometryTables();
    initPieceSquareTables();
    initHashKeys();
    // The book's name is final once the ini file is read; it may lie beside the ini file.
    locateBook();
    // A book that opens replaces the keys just drawn by the ones it was built with.
    bookAvailable = openBook(0);
    // The attack tables need the geometry and rotation maps built above.
    initAttackTables();
    initEvalTables();
    initNetwork();
    // The ini file named its network before the built-in one was in place; a file that does
    // not load leaves the built-in network.
    if (evalFileName[0] != 0) {
        char found[DIRECTORY_SIZE];
        loadNetworkFile(locateDataFile(evalFileName, found, DIRECTORY_SIZE) ? found : evalFileName);
    }
    if (!allocatePawnTable(PAWN_TABLE_START_ENTRIES)) {
        printErrorLine("Error: not enough memory for the pawn hash table");
        std::exit(1);
    }
    allocateHashTableOrSmaller();
    // The advance comes after the keys, so only the book's later choices vary between runs.
    long long draws = wallClockMilliseconds() % RANDOM_ADVANCE_MODULUS;
    for (long long k = 0; k < draws; ++k)
        randomNext();
    initPieceAttributes();
    initReductionTable();
}

void initialiseTables() {
    initGeometryTables();
    // The piece-square tables enter the running square scores from the first set-up on.
    initPieceSquareTables();
    initHashKeys();
    initAttackTables();
    initEvalTables();
    initNetwork();
    initPieceAttributes();
    initReductionTable();
}

void finishStartup() {
    newGame();
    std::printf("Hash table size = %d MB\n", hashTableMegabytes());
    std::printf("Time controls: depth = %d, time = %d\n", searchLimits.maxDepth,
                searchLimits.searchTime / 1000);
    printStrengthStartupLine();
    std::printf("\"help\" displays a list of commands\n");
    std::fflush(stdout);
}
