// quon-tool eval: the static evaluation of one position for the side to move, by the
// hand-written evaluation and by the network.
#include <cstdio>

#include "eval/evaluate.h"
#include "eval/network.h"
#include "tool/tool.h"

int evalCommand(int argc, char** argv) {
    initialiseForTool();
    if (argc > 0 && !setupToolPosition(argc, argv))
        return 1;
    std::printf("%d\n", evaluate());
    std::printf("network %d (%08x)\n", evaluateNetwork(), networkChecksum);
    return 0;
}
