// Collecting standard input into command lines for the dispatcher.
#include "startup/inputLoop.h"

#include <cstdio>

#include "board/state.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "notation/textInput.h"
#include "search/clock.h"
#include "search/state.h"
#include "startup/state.h"

namespace {

// Reads characters up to a line feed and dispatches the line. False at the end of input.
bool readAndDispatchLine() {
    // Characters the analysis's input test took come before the rest of standard input.
    if (!takeHeldLine(commandBuffer, COMMAND_BUFFER_SIZE, commandLength) &&
        !readLine(stdin, commandBuffer, COMMAND_BUFFER_SIZE, commandLength))
        return false;
    // The dispatcher empties the buffer; a non-zero answer with characters left would ask for
    // another call on them.
    while (commandLength != 0)
        if (executeCommand(commandBuffer) == 0)
            break;
    return true;
}

} // namespace

void inputLoop() {
    do {
        if (!searchLimits.xboardMode) {
            executeCommand("d");
            std::fputs(board.sideToMove == WHITE_SIDE ? "wt> " : "bl> ", stdout);
            std::fflush(stdout);
        }
    } while (readAndDispatchLine());
    std::printf("quit\n");
    std::fflush(stdout);
}
