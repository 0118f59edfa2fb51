// The UCI dialogue on arbitrary input: the lines an interface sends after "uci", read by the
// dialogue's own reader, during searches too. Searches stay short and the process never ends.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/setup.h"
#include "book/bookFile.h"
#include "book/state.h"
#include "commands/state.h"
#include "commands/uci.h"
#include "fuzzSetup.h"
#include "notation/state.h"
#include "search/state.h"

namespace {

// The search limits a go line may ask for are cut to these, so that every search ends within
// milliseconds: the target is the dialogue, not the search. A bare go searches for searchTime.
struct LimitCut {
    const char* keyword;
    long long largest;
};
constexpr LimitCut LIMIT_CUTS[] = {{"depth", 3}, {"movetime", 20}, {"wtime", 200},   {"btime", 200},
                                   {"winc", 20}, {"binc", 20},     {"nodes", 20000}, {"mate", 2}};
constexpr int FUZZ_SEARCH_TIME = 20;
// Where the input names the Hash option (or a thread count), every value it sets is cut to this,
// so that no input allocates a large table.
constexpr long long FUZZ_LARGEST_SIZE = 8;

bool isSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool containsWord(const std::string& text, const char* word) {
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// The largest number a limit may take after keyword; -1 where keyword is not cut.
long long largestAfter(const std::string& keyword, bool sizesCut) {
    for (const LimitCut& cut : LIMIT_CUTS)
        if (keyword == cut.keyword)
            return cut.largest;
    return sizesCut && keyword == "value" ? FUZZ_LARGEST_SIZE : -1;
}

bool isNumber(const std::string& word) {
    size_t start = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (start == word.size())
        return false;
    for (size_t k = start; k < word.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// The input with the limits cut and with "quit" made unknown (it would end the process). Words
// are split at every control character and space, a superset of what the dialogue splits at, so
// that no limit escapes the cut however the dialogue reads its lines.
std::string tameInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find("quit"); at != std::string::npos; at = text.find("quit", at))
        text[at + 3] = 'T';
    const bool sizesCut = containsWord(text, "hash") || containsWord(text, "thread");
    std::string out;
    std::string previous;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        std::string word = text.substr(at, end - at);
        const long long largest = largestAfter(previous, sizesCut);
        if (largest >= 0 && isNumber(word) && word[0] != '-') {
            const size_t digits = word[0] == '+' ? 1 : 0;
            // More than 18 digits is larger than any cut, and too long to read as a number.
            if (word.size() - digits > 18 || std::stoll(word.substr(digits)) > largest)
                word = std::to_string(largest);
        }
        out += word;
        if (!word.empty())
            previous = word;
        while (end < text.size() && isSeparator(text[end]))
            out += text[end++];
        at = end;
    }
    return out;
}

// Settings the dialogue changes that resetSettings leaves alone, as start-up left them.
int startupMoveOverhead;
int startupMultiPv;
bool startupOwnBook;

void resetUciDialogue() {
    searchLimits.uciMode = 1;
    errorLinePrefix = UCI_INFO_PREFIX;
    uciInput.clear();
    uciHeldLines.clear();
    uciInputEnded = uciSkippingLine = 0;
    uciHoldBestMove = uciPondering = uciStopSeen = uciQuitSeen = uciNewWorkHeld = 0;
    searchLimits.uciClockTiming = uciTimeAfterPonderHit = uciPonderOption = 0;
    uciSetupPlies = 0;
    moveOverhead = startupMoveOverhead;
    multiPv = startupMultiPv;
    ownBook = startupOwnBook;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseForFuzzing();
    enterScratchDirectory();
    startupMoveOverhead = moveOverhead;
    startupMultiPv = multiPv;
    startupOwnBook = ownBook;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetForInput(true);
    // A fresh copy of the files each time: a BookFile option may name any of them.
    restoreScratchFiles();
    bookAvailable = openBook(0);
    if (bookAvailable)
        newGame();
    resetUciDialogue();
    searchLimits.searchTime = FUZZ_SEARCH_TIME;
    const std::string input = tameInput(data, size);
    feedStandardInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    runUciDialogue();
    return 0;
}
