// Start-up of quon-tool and the position its commands work on.
#include <cstdio>
#include <cstring>
#include <string>

#include "board/setup.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "startup/init.h"
#include "tool/tool.h"

void initialiseForTool() {
    initialiseTables();
    newGame();
}

bool setupToolPosition(int argc, char** argv) {
    // No words is no error: the current position stays.
    if (argc <= 0)
        return true;
    std::string record;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            record += ' ';
        record += argv[i];
    }
    // Setting up a FEN leaves the game history alone, so it is cleared here; otherwise the moves
    // of an earlier game would stay in front of the new position.
    clearGameHistory();
    if (!setupFromFenRecord(record.c_str())) {
        std::printf("Error: not a FEN position: %s\n", record.c_str());
        return false;
    }
    return true;
}

int findEvalChoice(const char* word) {
    if (std::strcmp(word, "hand") == 0)
        return 0;
    // The negative result lets callers test for a bad word with "< 0".
    return std::strcmp(word, "network") == 0 ? 1 : -1;
}
