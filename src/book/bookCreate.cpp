// Book creation and pruning: the PGN reader's pairs, or the pruned book's moves, go through
// the work file and come back as positions with move frequencies for the new book.
#include "book/bookCreate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "board/setup.h"
#include "book/bookRuns.h"
#include "book/state.h"
#include "book/workFiles.h"
#include "notation/fileOutput.h"
#include "notation/textInput.h"
#include "search/clock.h"
#include "search/transTable.h"

namespace {

// An 8-byte signature followed by a 4-byte move, both little-endian. saveTmpData and readTmpFile
// must agree on this layout.
constexpr int TMP_RECORD_SIZE = 12;
// Buffers hold 4096 records of 12 bytes, 49152 bytes at a time, so a large collection needs no
// second full copy in memory.
constexpr int RECORDS_PER_CHUNK = 4096;
// A signature (8), a move (4), a frequency (4) and the reserved byte (1). The frequency is stored
// here because pruning carries counts over, while creation obtains them by counting equal records.
constexpr int PRUNE_RECORD_SIZE = 17;

void reportWorkFile(const char* what) {
    std::printf("\nError: cannot %s the work file %s\n", what, workFileName(WorkFile::TMP).c_str());
}

// Why a creation found no position for the book, in one line; the old book stays.
void reportNoPosition(int type) {
    // The cases run from the earliest failure to the latest: no game, then games without a
    // readable move, then moves that were all left out by the chosen type. Testing movesRead first
    // would hide that no game was found at all.
    char text[160];
    if (gamesFound == 0)
        std::snprintf(text, sizeof text, "Error: no game found in the pgn file");
    else if (movesRead == 0)
        std::snprintf(text, sizeof text, "Error: no move could be read from the pgn file (%d %s)",
                      gamesFound, gamesFound == 1 ? "game" : "games");
    else
        std::snprintf(text, sizeof text,
                      "Error: none of the %lld moves read is from a game of the type chosen (%s)",
                      movesRead, type == WINS_ONLY ? "wins only" : "wins & draws only");
    std::size_t length = std::strlen(text);
    // The ending is appended behind whichever text was chosen, and the size passed is only what is
    // left of the buffer.
    std::snprintf(text + length, sizeof text - length, ", the book stays as it was");
    printErrorLine(text);
}

// One record of the work file into the growing position list.
void mergeRecord(std::vector<BookPosition>& positions, uint64_t signature, uint32_t move) {
    // Works only on records sorted by signature and then by move, because it looks at nothing but
    // the last position and its last move. The records (S,5), (S,5), (S,9) become one position S
    // with move 5 at frequency 2 and move 9 at frequency 1.
    const BookMove entry = {Move{move & 0xFFFFFF}, 1, 0};
    if (positions.empty() || positions.back().signature != signature) {
        positions.push_back({signature, {entry}});
        return;
    }
    // A position is created together with its first move, so back() has an element here. A move
    // smaller than the last one breaks the sort order; it is reported and not counted.
    BookMove& last = positions.back().move.back();
    if (entry.move.low24() == last.move.low24())
        last.frequency++;
    else if (entry.move.low24() > last.move.low24())
        positions.back().move.push_back(entry);
    else
        std::printf("ERROR FOUND WHILE READING THE TMP FILE!!\n");
}

// The whole open book as positions in file order; false when a section cannot be read.
bool readWholeBook(std::vector<BookPosition>& positions) {
    // Relies on a preceding successful openBook(0): the stream, the section offsets and the sizes
    // all come from the header it checked.
    FILE* file = bookState.file;
    const int count = bookState.positions;
    std::vector<unsigned char> signatures(8 * static_cast<size_t>(count));
    // There is one address more than there are positions. The extra one marks the end of the last
    // position's moves, so entry i + 1 can be read for every i.
    std::vector<unsigned char> addresses(4 * (static_cast<size_t>(count) + 1));
    std::vector<unsigned char> moves(static_cast<size_t>(bookState.movesSize));
    // One seek is enough because the three sections lie directly behind each other and are read in
    // file order.
    if (std::fseek(file, bookState.positionsOffset, SEEK_SET) != 0 ||
        std::fread(signatures.data(), 1, signatures.size(), file) != signatures.size() ||
        std::fread(addresses.data(), 1, addresses.size(), file) != addresses.size() ||
        std::fread(moves.data(), 1, moves.size(), file) != moves.size())
        return false;
    // Addresses in the file count from its beginning, while the moves vector starts at the moves
    // section. Subtracting movesStart turns one into the other: the first position's address
    // becomes 0.
    const long long movesStart = bookState.addressesOffset + bookState.addressesSize;
    positions.resize(count);
    for (int i = 0; i < count; i++) {
        positions[i].signature = getLe64(&signatures[8 * i]);
        const long long first = static_cast<int32_t>(getLe32(&addresses[4 * i])) - movesStart;
        const long long last = static_cast<int32_t>(getLe32(&addresses[4 * i + 4])) - movesStart;
        // A position's moves run from its own address up to that of the next position. Two equal
        // addresses give a position without moves.
        for (long long at = first; at + BOOK_MOVE_SIZE <= last; at += BOOK_MOVE_SIZE) {
            const unsigned char* record = &moves[at];
            positions[i].move.push_back({Move{getLe32(record) & 0xFFFFFF},
                                         static_cast<int32_t>(getLe32(record + 4)), record[8]});
        }
    }
    return true;
}

// Writes one record per surviving move, so a position without a survivor leaves no trace in the
// file. The records keep the order of positions and moves, which readPrunedRecords needs to group
// them again.
bool writePrunedRecords(const std::vector<BookPosition>& positions, int positionThreshold,
                        int moveThreshold) {
    FILE* file = createWorkFile(WorkFile::TMP);
    if (file == nullptr)
        return false;
    bool ok = true;
    unsigned char record[PRUNE_RECORD_SIZE];
    for (const BookPosition& position : positions) {
        // The sum covers the moves still in the list, and pruneBook has already taken out the rare
        // ones. With thresholds of 5 for positions and 1 for moves, frequencies 4, 1, 1 arrive
        // here as a single 4; since 4 <= 5 the position is dropped.
        long long sum = 0;
        for (const BookMove& entry : position.move)
            sum += entry.frequency;
        if (sum <= positionThreshold)
            continue;
        for (const BookMove& entry : position.move) {
            if (entry.frequency <= moveThreshold)
                continue;
            putLe64(record, position.signature);
            putLe32(record + 8, entry.move.low24());
            putLe32(record + 12, static_cast<uint32_t>(entry.frequency));
            record[16] = entry.reserved;
            // Once a write has failed, ok stays false and no further record is attempted.
            ok = ok && std::fwrite(record, 1, PRUNE_RECORD_SIZE, file) == PRUNE_RECORD_SIZE;
        }
    }
    // The close stands first in the condition so that it also happens after a failed write. Its
    // own result counts too, since buffered data may reach the disk only then.
    return closeWrittenFile(file, 0) == 0 && ok;
}

// Appends to positions, so the caller must pass an empty vector. Unlike mergeRecord it adds up
// nothing and asks for no ascending moves: the stored frequency is taken over, and the book's
// order of moves survives the round trip.
bool readPrunedRecords(std::vector<BookPosition>& positions) {
    FILE* file = openWorkFile(WorkFile::TMP);
    if (file == nullptr)
        return false;
    unsigned char record[PRUNE_RECORD_SIZE];
    while (std::fread(record, 1, PRUNE_RECORD_SIZE, file) == PRUNE_RECORD_SIZE) {
        const uint64_t signature = getLe64(record);
        const BookMove entry = {Move{getLe32(record + 8) & 0xFFFFFF},
                                static_cast<int32_t>(getLe32(record + 12)), record[16]};
        if (positions.empty() || positions.back().signature != signature) {
            positions.push_back({signature, {entry}});
            continue;
        }
        // Only a repetition directly after its twin is noticed. It is reported with the values
        // below, and the entry already stored is kept.
        const BookMove& last = positions.back().move.back();
        if (last.move.low24() != entry.move.low24()) {
            positions.back().move.push_back(entry);
            continue;
        }
        std::printf("i=%d\n", static_cast<int>(positions.size()) - 1);
        std::printf("signRead=%d\n", static_cast<int32_t>(static_cast<uint32_t>(signature)));
        std::printf("openingPositions[i].signature=%d\n",
                    static_cast<int32_t>(static_cast<uint32_t>(positions.back().signature)));
        std::printf("moveRead=%u\n", entry.move.low24());
        std::printf("openingPositions[i].move[j].move.uInt=%u\n", last.move.low24());
        std::printf("ERROR FOUND WHILE READING THE TMP FILE!!\n");
    }
    // The loop ends alike at the end of the file and at a read error. The stream has to be asked
    // before fclose, after which it may no longer be used.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

} // namespace

bool saveTmpData(std::vector<PositionMove>& collection) {
    std::printf("\nsorting tmp data ... ");
    std::fflush(stdout);
    // The order has to be exactly the one mergeRecord expects, including the comparison by the low
    // 24 bits, which are also all that is written of a move.
    std::sort(collection.begin(), collection.end(),
              [](const PositionMove& a, const PositionMove& b) {
                  if (a.signature != b.signature)
                      return a.signature < b.signature;
                  return a.move.low24() < b.move.low24();
              });
    std::printf("done \n");
    std::printf("saving tmp file ... ");
    std::fflush(stdout);
    FILE* file = createWorkFile(WorkFile::TMP);
    if (file == nullptr) {
        reportWorkFile("write");
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(TMP_RECORD_SIZE) * RECORDS_PER_CHUNK);
    bool ok = true;
    size_t done = 0;
    while (ok && done < collection.size()) {
        // The last chunk is usually shorter: 10000 pairs go out as 4096, 4096 and 1808 records.
        const size_t chunk = std::min<size_t>(RECORDS_PER_CHUNK, collection.size() - done);
        for (size_t k = 0; k < chunk; k++) {
            putLe64(&bytes[TMP_RECORD_SIZE * k], collection[done + k].signature);
            putLe32(&bytes[TMP_RECORD_SIZE * k + 8], collection[done + k].move.low24());
        }
        // fwrite counts whole records here, so anything less than chunk means the file is
        // incomplete.
        ok = std::fwrite(bytes.data(), TMP_RECORD_SIZE, chunk, file) == chunk;
        done += chunk;
    }
    // A work file cut short by a full disk would only keep the disk full.
    if (closeWrittenFile(file, 0) != 0 || !ok) {
        removeWorkFile(WorkFile::TMP);
        reportWorkFile("write");
        return false;
    }
    std::printf("done\n");
    std::fflush(stdout);
    // The pairs are in the work file and still in collection at this point. What spillFullRun
    // returns becomes the result of the whole checkpoint.
    return spillFullRun(collection);
}

bool readTmpFile(std::vector<BookPosition>& positions) {
    std::printf("reading tmp file ... ");
    std::fflush(stdout);
    FILE* file = openWorkFile(WorkFile::TMP);
    // Cleared before the open is checked, so a caller never finds old positions after a failure.
    positions.clear();
    if (file == nullptr) {
        reportWorkFile("read");
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(TMP_RECORD_SIZE) * RECORDS_PER_CHUNK);
    size_t count;
    // fread returns the number of complete records, so the inner loop stays within bytes that were
    // really read.
    while ((count = std::fread(bytes.data(), TMP_RECORD_SIZE, RECORDS_PER_CHUNK, file)) > 0)
        for (size_t k = 0; k < count; k++)
            mergeRecord(positions, getLe64(&bytes[TMP_RECORD_SIZE * k]),
                        getLe32(&bytes[TMP_RECORD_SIZE * k + 8]));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        // Positions merged before the error would look like a complete, smaller book; they are
        // thrown away.
        positions.clear();
        reportWorkFile("read");
        return false;
    }
    std::printf("done\n");
    // Everything of the work file is in positions now: it goes rather than stay behind empty.
    std::printf("emptying tmp file ... ");
    std::fflush(stdout);
    removeWorkFile(WorkFile::TMP);
    std::printf("done\n");
    std::printf("sorting moves ... ");
    std::fflush(stdout);
    // This has to wait until the last record is merged, because merging depends on each position's
    // moves being in ascending order.
    for (BookPosition& position : positions)
        sortByFrequency(position.move);
    std::printf("done\n");
    return true;
}

void sortByFrequency(std::vector<BookMove>& moves) {
    // The gaps halve from n / 2 down to 1; with no move or one move the first gap is 0 and nothing
    // happens. Equal frequencies are not swapped, yet the wide gaps can still reorder them: moves
    // A, B, C, D with frequencies 1, 1, 2, 1 end as C, B, A, D, where a stable sort would give C,
    // A, B, D. Another algorithm would therefore change the books written.
    const int n = static_cast<int>(moves.size());
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = 0; i < n - gap; i++)
            for (int j = i; j >= 0 && moves[j].frequency < moves[j + gap].frequency; j -= gap)
                std::swap(moves[j], moves[j + gap]);
}

bool createBook(FILE* pgn, int depth, int type) {
    const long long start = monotonicMilliseconds();
    releaseHashTables();
    beginWorkFiles();
    std::vector<PositionMove> collection;
    // The reader fills collection and calls saveTmpData as its checkpoint. Whether runs were
    // spilled on the way decides below which of the two routes builds the book.
    bool ok = readPgn(pgn, false, collection, depth, type, saveTmpData);
    // A read error looks like the end of the file to the reader; the games up to it must not
    // replace the book as if they were the whole file (a directory opens but cannot be read).
    if (ok && std::ferror(pgn) != 0) {
        std::printf("Error: cannot read the pgn file, the book stays as it was\n");
        ok = false;
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do. The
    // positions built next need the room.
    std::vector<PositionMove>().swap(collection);
    std::fclose(pgn);
    newGame();
    // Becomes true only when a book write is started, because that is what closes the old book. If
    // creation stops earlier, the old book is still open and needs no reopening.
    bool writing = false;
    if (bookRunCount > 0) {
        // Too many pairs for memory: the runs are merged and streamed into the book.
        long long positions = 0, moves = 0;
        ok = ok && mergeRuns(positions, moves);
        if (ok && positions == 0) {
            reportNoPosition(type);
            ok = false;
        }
        writing = ok;
        if (writing) {
            std::printf("writing new book file ... ");
            std::fflush(stdout);
            // The same sort is handed to the streamed route, so moves of equal frequency are
            // ordered by the same rule on both routes.
            ok = writeMergedBook(positions, moves, sortByFrequency);
            if (ok)
                std::printf("done\n");
        }
    } else {
        std::vector<BookPosition> positions;
        ok = ok && readTmpFile(positions);
        // An empty book in place of the old one would only lose it.
        if (ok && positions.empty()) {
            reportNoPosition(type);
            ok = false;
        }
        writing = ok;
        if (writing) {
            std::printf("writing new book file ... ");
            std::fflush(stdout);
            ok = writeBook(positions);
            // Released here, ahead of restoreHashTables, so that the positions and the full-size
            // tables need not be in memory together.
            std::vector<BookPosition>().swap(positions);
            if (ok)
                std::printf("done\n");
        }
    }
    // Whatever stopped the creation, no work file outlives it.
    endWorkFiles();
    restoreHashTables();
    // A write that failed closed the old book, which is still in place: it is opened again.
    if (writing)
        bookAvailable = openBook(0);
    if (!ok)
        return false;
    // Whole seconds, rounded down: 59999 ms are shown as 59.
    std::printf("time required to create book: %lld s\n", (monotonicMilliseconds() - start) / 1000);
    return true;
}

bool pruneBook(int positionThreshold, int moveThreshold) {
    const long long start = monotonicMilliseconds();
    releaseHashTables();
    beginWorkFiles();
    std::printf("reading book file ... ");
    std::fflush(stdout);
    std::vector<BookPosition> positions;
    // Opening again rereads the header, so the sizes readWholeBook uses belong to the file as it
    // is now. It also installs the book's own keys, which writeBook later stores in the pruned
    // book; the signatures copied over stay valid only with those keys.
    bookAvailable = openBook(0);
    if (!bookAvailable || !readWholeBook(positions)) {
        // This line is for a book that opened but whose sections could not be read; a failed open
        // is left to openBook to report.
        if (bookAvailable)
            std::printf("\nError: cannot read the opening book (%s)\n", bookFileInUse());
        endWorkFiles();
        restoreHashTables();
        return false;
    }
    std::printf("done\n");

    std::printf("pruning moves ... ");
    std::fflush(stdout);
    // A move must exceed the threshold to stay: with a threshold of 2, a move played twice goes
    // and one played three times remains. The kept moves do not change their order.
    for (BookPosition& position : positions) {
        std::vector<BookMove> kept;
        for (const BookMove& entry : position.move)
            if (entry.frequency > moveThreshold)
                kept.push_back(entry);
        position.move.swap(kept);
    }
    std::printf("done\n");

    std::printf("pruning positions/writing temp file ... ");
    std::fflush(stdout);
    const bool written = writePrunedRecords(positions, positionThreshold, moveThreshold);
    // Frees the memory and also leaves positions empty, as readPrunedRecords requires.
    std::vector<BookPosition>().swap(positions);
    if (!written) {
        // What a full disk let through would only keep it full.
        reportWorkFile("write");
        endWorkFiles();
        restoreHashTables();
        return false;
    }
    std::printf("done\n");

    std::printf("reading temp file ... ");
    std::fflush(stdout);
    const bool read = readPrunedRecords(positions);
    if (!read)
        reportWorkFile("read");
    // Stands before the check of read so that the work file is removed on both outcomes.
    endWorkFiles();
    if (!read) {
        restoreHashTables();
        return false;
    }
    std::printf("done\n");

    std::printf("writing book file ... ");
    std::fflush(stdout);
    const bool replaced = writeBook(positions);
    // The positions are released before the hash tables grow back to their full size.
    std::vector<BookPosition>().swap(positions);
    if (replaced)
        std::printf("done\n");
    restoreHashTables();
    // After a failed write the old book, still in place, is opened again.
    bookAvailable = openBook(0);
    if (!replaced)
        return false;
    std::printf("time required to prune the book: %lld s\n",
                (monotonicMilliseconds() - start) / 1000);
    return true;
}
