// The option table of the UCI and xboard dialogues, their declarations, the reading and
// applying of a value, and the opening of another book. Owns no state: the settings live with
// the subsystems they belong to.
#include "commands/options.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "board/makeMove.h"
#include "board/setup.h"
#include "board/state.h"
#include "book/bookFile.h"
#include "book/state.h"
#include "commands/state.h"
#include "commands/strengthSetting.h"
#include "eval/network.h"
#include "eval/pawnHash.h"
#include "notation/textInput.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/transTable.h"

namespace {

// The book's threshold and selectivity are percentages.
constexpr int MAX_BOOK_PERCENT = 100;
constexpr int MAX_MOVE_OVERHEAD = 5000;
constexpr int MAX_MULTI_PV = 16;
// From "off" (the start value) up to the highest threshold "resignthreshold" accepts.
constexpr int LOWEST_RESIGN_THRESHOLD = -99999;
constexpr int HIGHEST_RESIGN_THRESHOLD = -600;

constexpr OptionRow spinRow(const char* name, int uciPlace, int xboardPlace, int low, int high,
                            int (*value)(), void (*set)(int, const char*)) {
    return {name, SPIN_OPTION, uciPlace, xboardPlace, low, high, nullptr, value, nullptr, set};
}

// A spin whose largest value follows the machine.
constexpr OptionRow machineSpinRow(const char* name, int uciPlace, int xboardPlace, int low,
                                   int (*largest)(), int (*value)(),
                                   void (*set)(int, const char*)) {
    return {name, SPIN_OPTION, uciPlace, xboardPlace, low, low, largest, value, nullptr, set};
}

constexpr OptionRow checkRow(const char* name, int uciPlace, int xboardPlace, int (*value)(),
                             void (*set)(int, const char*)) {
    return {name, CHECK_OPTION, uciPlace, xboardPlace, 0, 1, nullptr, value, nullptr, set};
}

constexpr OptionRow comboRow(const char* name, int uciPlace, int xboardPlace, int first, int last,
                             int (*value)(), const char* (*choice)(int),
                             void (*set)(int, const char*)) {
    return {name, COMBO_OPTION, uciPlace, xboardPlace, first, last, nullptr, value, choice, set};
}

constexpr OptionRow buttonRow(const char* name, int uciPlace, int xboardPlace,
                              void (*set)(int, const char*)) {
    return {name, BUTTON_OPTION, uciPlace, xboardPlace, 0, 0, nullptr, nullptr, nullptr, set};
}

constexpr OptionRow fileRow(const char* name, int uciPlace, int xboardPlace, int shortest,
                            int longest, const char* (*inEffect)(int),
                            void (*set)(int, const char*)) {
    return {name,    FILE_OPTION, uciPlace, xboardPlace, shortest,
            longest, nullptr,     nullptr,  inEffect,    set};
}

void setHashMegabytes(int megabytes, const char*) {
    // The size the table has already (the default one included) keeps its exact entry count.
    if (megabytes == hashTableMegabytes())
        return;
    // Beyond what "hashsize" allows, up to the machine's limit, which the allocation enforces.
    hashEntries = static_cast<int>(
        std::min<long long>(static_cast<long long>(megabytes) * HASH_ENTRIES_PER_MB, INT_MAX));
    allocateHashTableOrSmaller();
}

// UCI reports the outcome in one line of its own; xboard shows the book's lines.
void setBookFile(int, const char* name) {
    bool quiet = searchLimits.uciMode != 0;
    bool opened = openBookFile(name, quiet);
    if (quiet)
        printErrorLine(
            ("book " + std::string(name) + (opened ? " opened" : " not opened")).c_str());
}

// A book brings the signature keys it was built with: the position and the game's signatures
// are computed again with them (the game replayed from its start), and the tables, which hold
// signatures of the old keys, are emptied.
void renewSignatures() {
    MoveList moves = gameHistory;
    while (!gameHistory.empty()) {
        MoveList scratch;
        scratch.push(Move{gameHistory.back().low24()});
        unmakeMove(scratch, 0);
    }
    setupFromSquares(board.squares);
    for (int j = 0; j < moves.size(); ++j)
        makeMove(moves, j);
    clearHash();
    clearPawnTable();
}

// Another network for the Strong profile; one that is refused leaves the one in use. UCI
// reports the outcome in one line of its own.
void setEvalFile(int, const char* name) {
    char message[NETWORK_NAME_SIZE + 64];
    if (!readNetworkFile(name, message, sizeof message)) {
        if (searchLimits.uciMode) {
            printErrorLine(message);
        } else {
            char line[sizeof message + 32];
            std::snprintf(line, sizeof line, "Error (%s): option EvalFile", message);
            printErrorLine(line);
        }
        return;
    }
    // Scores stored under the old network would mislead the new one.
    clearHash();
    if (searchLimits.uciMode)
        printErrorLine(("network " + std::string(networkName) + " loaded").c_str());
}

} // namespace

constexpr OptionRow OPTION_TABLE[] = {
    machineSpinRow(
        "Hash", 1, 0, MIN_HASH_MB, largestHashMegabytes, [] { return hashTableMegabytes(); },
        setHashMegabytes),
    buttonRow("Clear Hash", 2, 6, [](int, const char*) { clearHash(); }),
    checkRow(
        "Ponder", 3, 0, [] { return uciPonderOption; },
        [](int on, const char*) { uciPonderOption = on; }),
    checkRow(
        "OwnBook", 4, 2, [] { return ownBook ? 1 : 0; },
        [](int on, const char*) { ownBook = on == 1; }),
    fileRow(
        "BookFile", 5, 1, 1, BOOK_NAME_SIZE - 1,
        [](int) -> const char* { return bookState.fileName; }, setBookFile),
    spinRow(
        "Book Threshold", 6, 3, 0, MAX_BOOK_PERCENT, [] { return bookState.bookThreshold; },
        [](int percent, const char*) { bookState.bookThreshold = percent; }),
    spinRow(
        "Book Selectivity", 7, 4, 0, MAX_BOOK_PERCENT, [] { return bookState.bookSelectivity; },
        [](int percent, const char*) { bookState.bookSelectivity = percent; }),
    spinRow(
        "Move Overhead", 8, 0, 0, MAX_MOVE_OVERHEAD, [] { return moveOverhead; },
        [](int milliseconds, const char*) { moveOverhead = milliseconds; }),
    spinRow(
        "Resign Threshold", 0, 5, LOWEST_RESIGN_THRESHOLD, HIGHEST_RESIGN_THRESHOLD,
        [] { return resignThreshold; }, [](int score, const char*) { resignThreshold = score; }),
    spinRow(
        "MultiPV", 9, 7, 1, MAX_MULTI_PV, [] { return multiPv; },
        [](int lines, const char*) { multiPv = lines; }),
    comboRow(
        "Search Profile", 10, 8, DEFAULT_PROFILE, STRONG_PROFILE, [] { return searchProfile; },
        searchProfileName, [](int profile, const char*) { setSearchProfile(profile); }),
    checkRow(
        "UCI_LimitStrength", 11, 10, [] { return strengthLimited; },
        [](int on, const char*) { setLimitStrength(on == 1); }),
    spinRow(
        "UCI_Elo", 12, 11, MIN_STRENGTH, FULL_STRENGTH, [] { return strengthElo; },
        [](int rating, const char*) { setStrengthElo(rating); }),
    // xboard sets the threads with its own command, "cores".
    machineSpinRow(
        "Threads", 13, 0, 1, hardwareThreads, [] { return searchThreads; },
        [](int threads, const char*) { searchThreads = threads; }),
    fileRow(
        "EvalFile", 14, 9, 0, NETWORK_NAME_SIZE - 1, [](int) -> const char* { return networkName; },
        setEvalFile),
};

const int OPTION_ROWS = sizeof OPTION_TABLE / sizeof OPTION_TABLE[0];

namespace {

int placeIn(OptionDialogue dialogue, const OptionRow& option) {
    return dialogue == UCI_OPTIONS ? option.uciPlace : option.xboardPlace;
}

int largestValue(const OptionRow& option) {
    return option.largest != nullptr ? option.largest() : option.high;
}

void printUciDeclaration(const OptionRow& option) {
    std::printf("option name %s type ", option.name);
    switch (option.kind) {
    case SPIN_OPTION:
        std::printf("spin default %d min %d max %d\n", option.value(), option.low,
                    largestValue(option));
        break;
    case CHECK_OPTION:
        std::printf("check default %s\n", option.value() != 0 ? "true" : "false");
        break;
    case COMBO_OPTION:
        std::printf("combo default %s", option.text(option.value()));
        for (int choice = option.low; choice <= option.high; ++choice)
            std::printf(" var %s", option.text(choice));
        std::printf("\n");
        break;
    case BUTTON_OPTION:
        std::printf("button\n");
        break;
    case FILE_OPTION:
        std::printf("string default %s\n", option.text(0));
        break;
    }
}

void printXboardDeclaration(const OptionRow& option) {
    std::printf("feature option=\"%s ", option.name);
    switch (option.kind) {
    case SPIN_OPTION:
        std::printf("-spin %d %d %d", option.value(), option.low, largestValue(option));
        break;
    case CHECK_OPTION:
        std::printf("-check %d", option.value() != 0 ? 1 : 0);
        break;
    case COMBO_OPTION:
        std::printf("-combo");
        for (int choice = option.low; choice <= option.high; ++choice)
            std::printf("%s %s%s", choice > option.low ? " ///" : "",
                        choice == option.value() ? "*" : "", option.text(choice));
        break;
    case BUTTON_OPTION:
        std::printf("-button");
        break;
    case FILE_OPTION:
        std::printf("-file %s", option.text(0));
        break;
    }
    std::printf("\"\n");
}

// A decimal integer with an optional sign and nothing after it; a number beyond the 32-bit
// range is taken as that range's end, which lies outside every option's range.
bool readWholeNumber(const char* text, int& number) {
    const char* end = nullptr;
    return readInteger(text, number, &end) && *end == 0;
}

bool readCheck(OptionDialogue dialogue, const char* text, int& on) {
    if (dialogue == XBOARD_OPTIONS)
        return readWholeNumber(text, on) && (on == 0 || on == 1);
    if (strcasecmp(text, "true") == 0)
        on = 1;
    else if (strcasecmp(text, "false") == 0)
        on = 0;
    else
        return false;
    return true;
}

bool readChoice(const OptionRow& option, const char* text, int& choice) {
    for (choice = option.low; choice <= option.high; ++choice)
        if (strcasecmp(text, option.text(choice)) == 0)
            return true;
    return false;
}

// The number that the value gives the option's setter; false when the value is refused.
bool readValue(OptionDialogue dialogue, const OptionRow& option, const char* text, int& number) {
    number = 0;
    switch (option.kind) {
    case SPIN_OPTION:
        return readWholeNumber(text, number) && number >= option.low &&
               number <= largestValue(option);
    case CHECK_OPTION:
        return readCheck(dialogue, text, number);
    case COMBO_OPTION:
        return readChoice(option, text, number);
    case BUTTON_OPTION:
        return true;
    case FILE_OPTION: {
        size_t length = std::strlen(text);
        return length >= static_cast<size_t>(option.low) &&
               length <= static_cast<size_t>(option.high);
    }
    }
    return false;
}

} // namespace

void printOptionDeclarations(OptionDialogue dialogue) {
    for (int place = 1; place <= OPTION_ROWS; ++place)
        for (const OptionRow& option : OPTION_TABLE)
            if (placeIn(dialogue, option) == place) {
                if (dialogue == UCI_OPTIONS)
                    printUciDeclaration(option);
                else
                    printXboardDeclaration(option);
            }
    std::fflush(stdout);
}

const OptionRow* findOption(OptionDialogue dialogue, const char* name) {
    for (const OptionRow& option : OPTION_TABLE) {
        if (placeIn(dialogue, option) == 0)
            continue;
        bool same = dialogue == UCI_OPTIONS ? strcasecmp(name, option.name) == 0
                                            : std::strcmp(name, option.name) == 0;
        if (same)
            return &option;
    }
    return nullptr;
}

bool setOption(OptionDialogue dialogue, const OptionRow& option, const char* value) {
    int number;
    if (!readValue(dialogue, option, value, number)) {
        const std::string name = option.name;
        printErrorLine((dialogue == UCI_OPTIONS ? "bad value for " + name + ": " + value
                                                : "Error (bad option value): option " + name)
                           .c_str());
        return false;
    }
    option.set(number, value);
    return true;
}

bool setOptionByName(OptionDialogue dialogue, const char* name, const char* value) {
    const OptionRow* option = findOption(dialogue, name);
    if (option != nullptr)
        return setOption(dialogue, *option, value);
    const std::string shown = name;
    printErrorLine((dialogue == UCI_OPTIONS ? "no such option: " + shown
                                            : "Error (unknown option): option " + shown)
                       .c_str());
    return false;
}

bool openBookFile(const char* name, bool quiet) {
    std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", name);
    // The name is taken as given: a book found elsewhere at start-up is no longer the one meant.
    bookLocation[0] = 0;
    bookAvailable = openBook(0, quiet);
    renewSignatures();
    return bookAvailable;
}
