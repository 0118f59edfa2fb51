// Collecting standard input into command lines for the dispatcher.
#include "startup/inputLoop.h"

#include <cstdio>

#include "board/state.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "search/iterate.h"
#include "startup/state.h"

namespace {

// Reads characters up to a line feed and dispatches the line. False at the end of input.
bool readAndDispatchLine() {
    for (;;) {
        int c = readInputCharacter();
        if (c == EOF)
            return false;
        if (c == '\n') {
            // Interfaces that end their lines with CR LF mean the same commands.
            if (commandLength > 0 && commandBuffer[commandLength - 1] == '\r')
                --commandLength;
            commandBuffer[commandLength] = 0;
            // The dispatcher empties the buffer; a non-zero answer with characters left would
            // ask for another call on them.
            while (commandLength != 0)
                if (executeCommand(commandBuffer) == 0)
                    break;
            return true;
        }
        if (commandLength > COMMAND_BUFFER_SIZE - 2) {
            printErrorLine("Warning: command buffer full !! ");
            commandLength = 0;
        }
        commandBuffer[commandLength++] = static_cast<char>(c);
    }
}

} // namespace

void inputLoop() {
    do {
        if (!xboardMode) {
            executeCommand("d");
            std::fputs(board.sideToMove == WHITE_SIDE ? "wt> " : "bl> ", stdout);
            std::fflush(stdout);
        }
    } while (readAndDispatchLine());
    std::printf("quit\n");
    std::fflush(stdout);
}
