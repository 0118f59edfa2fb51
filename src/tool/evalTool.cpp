// quon-tool eval: the static evaluation of one position for the side to move.
#include <cstdio>

#include "eval/evaluate.h"
#include "tool/tool.h"

int evalCommand(int argc, char** argv) {
    initialiseForTool();
    if (argc > 0 && !setupToolPosition(argc, argv))
        return 1;
    std::printf("%d\n", evaluate());
    return 0;
}
