// Book creation: the PGN reader's pairs are sorted into the work file, read back as positions
// with move frequencies, and written as the new book while the hash tables are shrunk.
#include "book/bookCreate.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "board/setup.h"
#include "book/bookMenu.h"
#include "book/bookRuns.h"
#include "book/state.h"
#include "commands/console.h"
#include "eval/pawnHash.h"
#include "search/iterate.h"
#include "search/state.h"
#include "search/transTable.h"

namespace {

constexpr int TMP_RECORD_SIZE = 12;
constexpr int RECORDS_PER_CHUNK = 4096;
constexpr int HASH_MIN_MEGABYTES = 1;
constexpr int HASH_MAX_MEGABYTES = 512;
constexpr int PAWN_MIN_KILOBYTES = 1;
constexpr int PAWN_MAX_KILOBYTES = 16384;

void reportWorkFile(const char* what) {
    std::printf("\nError: cannot %s the work file %s\n", what, TMP_FILE_NAME);
}

int hashEntriesFor(long long megabytes) {
    megabytes = std::clamp<long long>(megabytes, HASH_MIN_MEGABYTES, HASH_MAX_MEGABYTES);
    return static_cast<int>(megabytes * 1048576 / HASH_ENTRY_SIZE);
}

// One record of the work file into the growing position list.
void mergeRecord(std::vector<BookPosition>& positions, uint64_t signature, uint32_t move) {
    const BookMove entry = {Move{move & 0xFFFFFF}, 1, 0};
    if (positions.empty() || positions.back().signature != signature) {
        positions.push_back({signature, {entry}});
        return;
    }
    BookMove& last = positions.back().move.back();
    if (entry.move.low24() == last.move.low24())
        last.frequency++;
    else if (entry.move.low24() > last.move.low24())
        positions.back().move.push_back(entry);
    else
        std::printf("ERROR FOUND WHILE READING THE TMP FILE!!\n");
}

} // namespace

bool saveTmpData(std::vector<PositionMove>& collection) {
    std::printf("\nsorting tmp data ... ");
    std::fflush(stdout);
    std::sort(collection.begin(), collection.end(),
              [](const PositionMove& a, const PositionMove& b) {
                  if (a.signature != b.signature)
                      return a.signature < b.signature;
                  return a.move.low24() < b.move.low24();
              });
    std::printf("done \n");
    std::printf("saving tmp file ... ");
    std::fflush(stdout);
    FILE* file = std::fopen(TMP_FILE_NAME, "wb");
    if (file == nullptr) {
        reportWorkFile("write");
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(TMP_RECORD_SIZE) * RECORDS_PER_CHUNK);
    bool ok = true;
    size_t done = 0;
    while (ok && done < collection.size()) {
        const size_t chunk = std::min<size_t>(RECORDS_PER_CHUNK, collection.size() - done);
        for (size_t k = 0; k < chunk; k++) {
            putLe64(&bytes[TMP_RECORD_SIZE * k], collection[done + k].signature);
            putLe32(&bytes[TMP_RECORD_SIZE * k + 8], collection[done + k].move.low24());
        }
        ok = std::fwrite(bytes.data(), TMP_RECORD_SIZE, chunk, file) == chunk;
        done += chunk;
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        reportWorkFile("write");
        return false;
    }
    std::printf("done\n");
    std::fflush(stdout);
    return spillFullRun(collection);
}

bool readTmpFile(std::vector<BookPosition>& positions) {
    std::printf("reading tmp file ... ");
    std::fflush(stdout);
    FILE* file = std::fopen(TMP_FILE_NAME, "rb");
    positions.clear();
    if (file == nullptr) {
        reportWorkFile("read");
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(TMP_RECORD_SIZE) * RECORDS_PER_CHUNK);
    size_t count;
    while ((count = std::fread(bytes.data(), TMP_RECORD_SIZE, RECORDS_PER_CHUNK, file)) > 0)
        for (size_t k = 0; k < count; k++)
            mergeRecord(positions, getLe64(&bytes[TMP_RECORD_SIZE * k]),
                        getLe32(&bytes[TMP_RECORD_SIZE * k + 8]));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        positions.clear();
        reportWorkFile("read");
        return false;
    }
    std::printf("done\n");
    std::printf("emptying tmp file ... ");
    std::fflush(stdout);
    file = std::fopen(TMP_FILE_NAME, "wb");
    if (file != nullptr)
        std::fclose(file);
    std::printf("done\n");
    std::printf("sorting moves ... ");
    std::fflush(stdout);
    for (BookPosition& position : positions)
        sortByFrequency(position.move);
    std::printf("done\n");
    return true;
}

void sortByFrequency(std::vector<BookMove>& moves) {
    const int n = static_cast<int>(moves.size());
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = 0; i < n - gap; i++)
            for (int j = i; j >= 0 && moves[j].frequency < moves[j + gap].frequency; j -= gap)
                std::swap(moves[j], moves[j + gap]);
}

void releaseHashTables() {
    std::printf("temporary deleting hash tables ... ");
    std::fflush(stdout);
    savedHashEntries = hashEntries;
    savedPawnKilobytes = pawnTableKilobytes();
    hashEntries = hashEntriesFor(0);
    allocateHashTableOrSmaller();
    clearHash();
    resizePawnTable(0);
    std::printf("done\n");
}

void restoreHashTables() {
    std::printf("restoring hash tables ... ");
    std::fflush(stdout);
    hashEntries =
        hashEntriesFor(static_cast<long long>(savedHashEntries) * HASH_ENTRY_SIZE / 1048576);
    allocateHashTableOrSmaller();
    clearHash();
    resizePawnTable(std::clamp(savedPawnKilobytes, PAWN_MIN_KILOBYTES, PAWN_MAX_KILOBYTES));
    std::printf("done\n");
}

bool createBook(FILE* pgn, int depth, int type) {
    const long long start = wallClockMilliseconds();
    releaseHashTables();
    discardRuns();
    std::vector<PositionMove> collection;
    bool ok = readPgn(pgn, false, collection, depth, type);
    // A read error looks like the end of the file to the reader; the games up to it must not
    // replace the book as if they were the whole file (a directory opens but cannot be read).
    if (ok && std::ferror(pgn) != 0) {
        std::printf("Error: cannot read the pgn file, the book stays as it was\n");
        ok = false;
    }
    std::vector<PositionMove>().swap(collection);
    std::fclose(pgn);
    newGame();
    if (bookRunCount > 0) {
        // Too many pairs for memory: the runs are merged and streamed into the book.
        long long positions = 0, moves = 0;
        ok = ok && mergeRuns(positions, moves);
        discardRuns();
        if (ok) {
            std::printf("writing new book file ... ");
            std::fflush(stdout);
            writeMergedBook(positions, moves);
            std::printf("done\n");
        }
    } else {
        std::vector<BookPosition> positions;
        ok = ok && readTmpFile(positions);
        if (ok) {
            std::printf("writing new book file ... ");
            std::fflush(stdout);
            writeBook(positions);
            std::vector<BookPosition>().swap(positions);
            std::printf("done\n");
        }
    }
    restoreHashTables();
    if (!ok)
        return false;
    bookAvailable = openBook(0);
    std::printf("time required to create book: %lld s\n", (wallClockMilliseconds() - start) / 1000);
    return true;
}

void creationDialogue() {
    FILE* pgn = askForPgnFile();
    if (pgn == nullptr)
        return;
    int depth = 0;
    while (depth <= 0) {
        std::printf("\nDepth (plies) to use from pgn file:\n");
        std::printf("===================================\n");
        std::printf("enter depth (999 = use complete game): ");
        std::fflush(stdout);
        if (readBookNumber(depth) == BookInput::END) {
            std::fclose(pgn);
            return;
        }
    }
    int type = 0;
    while (type < WINS_ONLY || type > ALL_MOVES) {
        std::printf("\nType of moves to use from pgn file:\n");
        std::printf("===================================\n");
        std::printf("1 = wins only\n");
        std::printf("2 = wins & draws only\n");
        std::printf("3 = all moves\n");
        std::printf("enter number (1-3): ");
        std::fflush(stdout);
        if (readBookNumber(type) == BookInput::END) {
            std::fclose(pgn);
            return;
        }
    }
    createBook(pgn, depth, type);
}
