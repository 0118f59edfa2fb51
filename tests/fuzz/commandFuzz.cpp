// Command lines through the dispatcher in the console (first byte even) or the xboard dialogue
// (first byte odd). The nested dialogues read the same input, so they end where it ends.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/setup.h"
#include "book/bookFile.h"
#include "book/state.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "fuzzSetup.h"
#include "notation/textInput.h"
#include "search/state.h"
#include "startup/state.h"

namespace {

// Searches stay shallow and short: the target is the handling of the lines, not the search.
constexpr int FUZZ_MAX_DEPTH = 3;
constexpr int FUZZ_SEARCH_TIME = 20;
constexpr int FUZZ_CLOCK = 1200;

void clampLimits() {
    if (searchLimits.maxDepth > FUZZ_MAX_DEPTH)
        searchLimits.maxDepth = FUZZ_MAX_DEPTH;
    if (searchLimits.searchTime > FUZZ_SEARCH_TIME)
        searchLimits.searchTime = FUZZ_SEARCH_TIME;
    if (searchLimits.engineClock > FUZZ_CLOCK)
        searchLimits.engineClock = FUZZ_CLOCK;
    if (searchLimits.opponentClock > FUZZ_CLOCK)
        searchLimits.opponentClock = FUZZ_CLOCK;
    if (searchLimits.timeIncrement > FUZZ_SEARCH_TIME)
        searchLimits.timeIncrement = FUZZ_SEARCH_TIME;
}

// The book menu's option 6 times probes for seconds. Standard input is a file here, so the
// answers the menu would read can be looked at first and the stream put back where it was:
// the menu asks again until a number from 1 to 6 arrives.
bool menuWouldTimeProbes() {
    const long position = std::ftell(stdin);
    bool timing = false;
    std::string word;
    for (int c = std::getchar();; c = std::getchar()) {
        if (c != EOF && !std::isspace(c)) {
            word += static_cast<char>(c);
            continue;
        }
        if (!word.empty()) {
            char* end = nullptr;
            const long long option = std::strtoll(word.c_str(), &end, 10);
            if (end != word.c_str() && option >= 1 && option <= 6) {
                timing = option == 6;
                break;
            }
            word.clear();
        }
        if (c == EOF)
            break;
    }
    std::fseek(stdin, position, SEEK_SET);
    return timing;
}

// Runs one collected line as the input loop would, except the lines that would end the
// process ("exit" at the console, "quit", and "uci", whose dialogue reads standard input itself
// until it ends), take seconds ("speedtest", the book menu's probe timing), allocate a large
// table ("hashsize N", "memory N") or write a file of any name ("save FILE").
void dispatchLine() {
    commandBuffer[commandLength] = 0;
    const char* arguments = nullptr;
    const CommandRow* row = commandBuffer[0] ? findCommandRow(commandBuffer, arguments) : nullptr;
    if (row && row->keyword &&
        ((std::strcmp(row->keyword, "exit") == 0 && !searchLimits.xboardMode) ||
         std::strcmp(row->keyword, "quit") == 0 || std::strcmp(row->keyword, "speedtest") == 0 ||
         std::strcmp(row->keyword, "uci") == 0)) {
        commandLength = 0;
        return;
    }
    if (row && row->keyword && std::strcmp(row->keyword, "book") == 0 && menuWouldTimeProbes()) {
        commandLength = 0;
        return;
    }
    int megabytes = 0;
    if (row && row->keyword && std::strcmp(row->keyword, "hashsize") == 0 &&
        readInteger(arguments, megabytes))
        std::snprintf(commandBuffer, COMMAND_BUFFER_SIZE, "%s", "hashsize 1");
    if (row && row->keyword && std::strcmp(row->keyword, "memory") == 0 &&
        readInteger(arguments, megabytes))
        std::snprintf(commandBuffer, COMMAND_BUFFER_SIZE, "%s", "memory 6");
    // "save" appends to any file it is given: here always to one in the scratch directory.
    char name[8];
    if (row && row->keyword && std::strcmp(row->keyword, "save") == 0 &&
        readWord(arguments, name, sizeof name) > 0)
        std::snprintf(commandBuffer, COMMAND_BUFFER_SIZE, "%s", "save s.pgn");
    while (commandLength != 0)
        if (executeCommand(commandBuffer) == 0)
            break;
    commandLength = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseForFuzzing();
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    resetForInput(true);
    // A fresh copy of the book each time: the menu may prune or rebuild it.
    restoreScratchFiles();
    bookAvailable = openBook(0);
    if (bookAvailable)
        newGame();
    clampLimits();
    searchLimits.xboardMode = data[0] & 1;
    feedStandardInput(data + 1, size - 1);
    for (;;) {
        if (!searchLimits.xboardMode)
            executeCommand("d");
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
            if (commandLength > COMMAND_BUFFER_SIZE - 2) {
                printErrorLine("Warning: command buffer full !! ");
                commandLength = 0;
            }
            commandBuffer[commandLength++] = static_cast<char>(c);
        }
        if (c == EOF)
            break;
        dispatchLine();
        clampLimits();
    }
    commandLength = 0;
    return 0;
}
