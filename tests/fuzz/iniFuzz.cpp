// The ini file reader on arbitrary file contents, including the lines it runs as commands.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzSetup.h"
#include "startup/iniFile.h"
#include "startup/state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetForInput();
    const std::string name = writeScratchFile("ini", data, size);
    programPath[0] = 0;
    std::snprintf(iniFileName, FILE_NAME_SIZE, "%s", name.c_str());
    readIniFile();
    return 0;
}
