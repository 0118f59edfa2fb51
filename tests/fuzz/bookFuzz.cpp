// Opening and probing an arbitrary book file: the position of the new game and every
// signature the file's position section names, with the default and with odd choice settings.
#include <cstdint>
#include <cstdio>
#include <string>

#include "board/setup.h"
#include "board/state.h"
#include "book/bookCreate.h"
#include "book/bookFile.h"
#include "book/bookMenu.h"
#include "book/bookProbe.h"
#include "book/state.h"
#include "fuzzSetup.h"

namespace {

// Enough probes to reach the first, middle and last positions of small books.
constexpr int MAX_PROBES = 16;

void probeListedPositions(const uint8_t* data, size_t size, int verbose) {
    probeBook(board.signature, verbose);
    if (bookState.positions <= 0 || bookState.positionsOffset < 0)
        return;
    const int count = bookState.positions < MAX_PROBES ? bookState.positions : MAX_PROBES;
    for (int k = 0; k < count; ++k) {
        const long long index = static_cast<long long>(k) * bookState.positions / count;
        const unsigned long long at = bookState.positionsOffset + 8ULL * index;
        if (at + 8 > size)
            return;
        probeBook(getLe64(data + at), verbose);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseForFuzzing();
    // Pruning writes its work file into the working directory.
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetForInput();
    const std::string name = writeScratchFile("book", data, size);
    std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", name.c_str());
    bookAvailable = openBook(0);
    if (!bookAvailable)
        return 0;
    // The book's keys are in place now: the new game is hashed with them.
    newGame();
    probeListedPositions(data, size, 0);
    probeListedPositions(data, size, 1);
    // Settings read from the ini file, extreme ones included.
    bookState.bookThreshold = size > 0 ? data[size - 1] - 128 : 0;
    bookState.bookSelectivity = size > 1 ? (data[size - 2] - 128) * 4 : 0;
    probeListedPositions(data, size, 1);
    // The menu's readers of the whole book: statistics, the random walk, and pruning, which
    // writes the book again through the work file.
    bookStatistics();
    timeBookProbes(1);
    if (pruneBook(size > 2 ? data[size - 3] % 4 : 1, size > 3 ? data[size - 4] % 4 : 1) &&
        bookAvailable)
        probeListedPositions(data, size, 1);
    return 0;
}
