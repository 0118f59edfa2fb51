// The program's entry: start-up, then the input loop until standard input ends.
#include "startup/benchmark.h"
#include "startup/init.h"
#include "startup/inputLoop.h"
#include "startup/usage.h"

int main(int argc, char** argv) {
    if (answerInformationRequest(argc, argv))
        return 0;
    if (isBenchmarkRequest(argc, argv))
        return runCommandLineBenchmark(argc, argv);
    prepareProcess(argc, argv);
    initialiseProgram(argc > 0 ? argv[0] : "");
    finishStartup();
    inputLoop();
    return 0;
}
