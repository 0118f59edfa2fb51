// The stopwatch, the input poll and the node count with its periodic stop test.
#include "search/clock.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "notation/state.h"
#include "notation/textInput.h"
#include "search/state.h"

namespace {

// Holds the waiting line that begins with first (already taken from standard input) in
// heldInput, with a line feed for its line end. The rest of a line the interface has begun to
// write follows at once. What does not fit stays in the input, where the line reader meets it
// as the rest of an overlong line. True when the line end came.
bool holdRestOfLine(int first) {
    heldNext = 0;
    heldLength = 0;
    int c = first;
    while (heldLength < HELD_INPUT_SIZE - 1 && c != EOF && c != '\n' && c != '\r') {
        heldInput[heldLength++] = static_cast<char>(c);
        c = std::fgetc(stdin);
    }
    if (c == EOF)
        std::clearerr(stdin);
    if (c == '\r')
        carriageReturnStream = stdin;
    bool lineEnded = c == '\n' || c == '\r';
    if (lineEnded)
        heldInput[heldLength++] = '\n';
    return lineEnded;
}

// During the analysis the interface asks for the search's status with a line "." and expects
// the search to go on. The waiting line is taken from standard input: a "." is answered here,
// any other line is held for the input loop, which reads it once the search has stopped.
bool answerStatusRequest() {
    int first = std::fgetc(stdin);
    if (first != '.') {
        if (first == EOF)
            std::clearerr(stdin);
        else
            std::ungetc(first, stdin);
        return false;
    }
    if (holdRestOfLine(first) && heldLength == 2) {
        heldLength = 0;
        printSearchStatus();
        return true;
    }
    return false;
}

} // namespace

long long monotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long wallClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void startStopwatch() {
    searchStart = monotonicMilliseconds();
}

int elapsedTime() {
    return static_cast<int>(monotonicMilliseconds() - searchStart);
}

int keyPressed() {
    termios saved{};
    bool terminal = tcgetattr(0, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(0, TCSANOW, &raw);
    }
    int flags = fcntl(0, F_GETFL);
    if (flags != -1)
        fcntl(0, F_SETFL, flags | O_NONBLOCK);
    int character = std::fgetc(stdin);
    // The line feed of the CR LF that ended the line before is no input of its own.
    if (character != EOF && isSecondHalfOfLineEnd(stdin, character))
        character = std::fgetc(stdin);
    if (terminal)
        tcsetattr(0, TCSANOW, &saved);
    if (flags != -1)
        fcntl(0, F_SETFL, flags);
    if (character == EOF) {
        // Nothing waiting (or the end of input): the stream must stay readable for the loop.
        std::clearerr(stdin);
        return 0;
    }
    std::ungetc(character, stdin);
    return 1;
}

bool inputReady() {
    fd_set descriptors;
    FD_ZERO(&descriptors);
    FD_SET(0, &descriptors);
    timeval noWait{0, 0};
    return select(1, &descriptors, nullptr, nullptr, &noWait) > 0;
}

bool takeHeldLine(char* line, int size, int& length) {
    while (heldNext < heldLength) {
        char c = heldInput[heldNext++];
        if (c == '\n') {
            endLine(line, length);
            return true;
        }
        // The held characters never fill a line by themselves (HELD_INPUT_SIZE).
        if (length < size - 1)
            line[length++] = c;
    }
    return false;
}

bool peekWaitingLine(char* line, int size) {
    if (heldNext >= heldLength) {
        if (!keyPressed())
            return false;
        holdRestOfLine(std::fgetc(stdin));
    }
    int length = 0;
    for (int k = heldNext; k < heldLength && heldInput[k] != '\n' && length < size - 1; ++k)
        line[length++] = heldInput[k];
    line[length] = 0;
    return true;
}

void printSearchStatus() {
    int total = rootMoves.size();
    int left = total - rootMoveNumber - 1;
    std::printf("stat01: %d %llu %d %d %d\n", elapsedTime() / 10,
                static_cast<unsigned long long>(searchedNodes()), iterationDepth,
                left > 0 ? left : 0, total);
    std::fflush(stdout);
}

void publishNodeCount() {
    helperNodes.fetch_add(nodeCount - publishedNodes, std::memory_order_relaxed);
    publishedNodes = nodeCount;
}

uint64_t searchedNodes() {
    return nodeCount + helperNodes.load(std::memory_order_relaxed);
}

void testSearchStop() {
    // The main thread alone watches the clock and the input and stops the helpers.
    if (!mainSearchThread) {
        publishNodeCount();
        return;
    }
    if (searchLimits.searchNodeLimit != 0 && searchedNodes() >= searchLimits.searchNodeLimit)
        searchLimits.moveNow = 1;
    else if (!searchLimits.pondering && !searchLimits.analyzing &&
             elapsedTime() > searchLimits.searchTime)
        searchLimits.moveNow = 1;
    else if (lineInputTest != nullptr)
        lineInputTest();
    else if (heldNext < heldLength)
        searchLimits.moveNow = 1;
    else if (keyPressed() && !(searchLimits.analyzing && answerStatusRequest()))
        searchLimits.moveNow = 1;
    else if ((searchLimits.xboardMode || searchLimits.pondering) && inputReady())
        // In the console a ready descriptor with nothing to read is the end of input: no key
        // can come any more to end a ponder search, which has no clock.
        searchLimits.moveNow = 1;
}

void countNode() {
    uint64_t before = nodeCount++;
    if ((before & stopTestMask) == 0 || nodeCount == searchLimits.searchNodeLimit)
        testSearchStop();
    if (levelNodeLimit != 0 && nodeCount >= levelNodeLimit)
        searchLimits.moveNow = 1;
}
