// The stopwatch, the input poll and the node count with its periodic stop test.
#include "search/clock.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "commands/state.h"
#include "search/state.h"

long long wallClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void startStopwatch() {
    searchStart = wallClockMilliseconds();
}

int elapsedTime() {
    return static_cast<int>(wallClockMilliseconds() - searchStart);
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

void testSearchStop() {
    if (!pondering && elapsedTime() > searchTime)
        moveNow = 1;
    else if (keyPressed())
        moveNow = 1;
    else if ((xboardMode || pondering) && inputReady())
        // In the console a ready descriptor with nothing to read is the end of input: no key
        // can come any more to end a ponder search, which has no clock.
        moveNow = 1;
}

void countNode() {
    unsigned before = static_cast<unsigned>(nodeCount);
    nodeCount = static_cast<int>(before + 1u);
    if (before % STOP_TEST_INTERVAL == 0)
        testSearchStop();
    if (searchNodeLimit != 0 && nodeCount >= searchNodeLimit)
        moveNow = 1;
}
