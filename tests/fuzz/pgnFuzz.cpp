// The PGN reader on arbitrary file contents. The first byte picks the mode (bit 0: check only),
// the second the depth (255: the whole game), the third the result filter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/setup.h"
#include "book/bookCreate.h"
#include "book/pgnReader.h"
#include "fuzzSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    resetForInput();
    const bool checkOnly = data[0] & 1;
    const int depth = data[1] == 255 ? WHOLE_GAME : data[1];
    const int type = WINS_ONLY + data[2] % 3;
    const std::string name = writeScratchFile("pgn", data + 3, size - 3);
    FILE* file = std::fopen(name.c_str(), "r");
    if (!file)
        std::abort();
    std::vector<PositionMove> collection;
    readPgn(file, checkOnly, collection, depth, type, saveTmpData);
    std::fclose(file);
    return 0;
}
