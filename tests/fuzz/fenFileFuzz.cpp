// Reading the n-th position of an arbitrary position file; the first byte picks n (255: -1).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/makeMove.h"
#include "commands/fenFile.h"
#include "fuzzSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    resetForInput();
    const int n = data[0] == 255 ? -1 : data[0] % 8;
    const std::string name = writeScratchFile("fen", data + 1, size - 1);
    char whiteName[PLAYER_NAME_SIZE];
    char blackName[PLAYER_NAME_SIZE];
    if (readFenFromFile(name.c_str(), n, whiteName, blackName) == 1 && !boardIsConsistent())
        std::abort();
    return 0;
}
