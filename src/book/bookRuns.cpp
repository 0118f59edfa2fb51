// Sorted runs of the creation's pairs on disk, their merge, and the book written from it.
#include "book/bookRuns.h"

#include <cerrno>
#include <cstdio>
#include <queue>
#include <string>

#include "book/bookFile.h"
#include "book/state.h"
#include "book/workFiles.h"

namespace {

constexpr int TMP_RECORD_SIZE = 12;
// A merged record: signature, move, and the number of times the pair was collected.
constexpr int MERGED_RECORD_SIZE = 16;
// 256 KB for each open stream: merging 20 runs and the work file into one output takes 22 buffers,
// 5.5 MB.
constexpr size_t STREAM_BUFFER_BYTES = size_t{1} << 18;

void reportFile(const char* what, const std::string& name) {
    std::printf("\nError: cannot %s the work file %s\n", what, name.c_str());
}

// One sorted input of the merge, read record by record.
struct RunReader {
    FILE* file;
    uint64_t signature;
    uint32_t move;
};

// An incomplete record counts as the end. A read error looks the same here, so mergeInto asks
// ferror once the queue is empty.
bool advance(RunReader& run) {
    unsigned char bytes[TMP_RECORD_SIZE];
    if (std::fread(bytes, 1, TMP_RECORD_SIZE, run.file) != TMP_RECORD_SIZE)
        return false;
    run.signature = getLe64(bytes);
    run.move = getLe32(bytes + 8);
    return true;
}

// priority_queue puts its greatest element on top, so the comparison is reversed to bring up the
// run with the smallest record. It looks at the runs' current records, so a run may advance only
// while its index is out of the queue.
struct LaterRun {
    const std::vector<RunReader>* runs;
    bool operator()(int a, int b) const {
        const RunReader& x = (*runs)[a];
        const RunReader& y = (*runs)[b];
        if (x.signature != y.signature)
            return x.signature > y.signature;
        return x.move > y.move;
    }
};

bool writeMerged(FILE* file, uint64_t signature, uint32_t move, uint32_t frequency) {
    unsigned char bytes[MERGED_RECORD_SIZE];
    putLe64(bytes, signature);
    putLe32(bytes + 8, move);
    putLe32(bytes + 12, frequency);
    return std::fwrite(bytes, 1, MERGED_RECORD_SIZE, file) == MERGED_RECORD_SIZE;
}

bool readMerged(FILE* file, uint64_t& signature, BookMove& entry) {
    unsigned char bytes[MERGED_RECORD_SIZE];
    if (std::fread(bytes, 1, MERGED_RECORD_SIZE, file) != MERGED_RECORD_SIZE)
        return false;
    signature = getLe64(bytes);
    entry = {Move{getLe32(bytes + 8)}, static_cast<int32_t>(getLe32(bytes + 12)), 0};
    return true;
}

// A work file with a large buffer: the merge streams through them all at once.
FILE* buffered(FILE* file) {
    if (file != nullptr)
        std::setvbuf(file, nullptr, _IOFBF, STREAM_BUFFER_BYTES);
    return file;
}

void closeAll(std::vector<RunReader>& runs) {
    for (RunReader& run : runs)
        std::fclose(run.file);
    runs.clear();
}

// Merges every input into out as counted pairs.
bool mergeInto(std::vector<RunReader>& runs, FILE* out, long long& positions, long long& moves) {
    std::priority_queue<int, std::vector<int>, LaterRun> order(LaterRun{&runs});
    for (int i = 0; i < static_cast<int>(runs.size()); ++i)
        if (advance(runs[i]))
            order.push(i);
    bool ok = true, open = false;
    uint64_t signature = 0;
    uint32_t move = 0, frequency = 0;
    while (!order.empty()) {
        // The run leaves the queue before it advances, and its record is copied first because
        // advance overwrites it. A run at its end is not pushed again.
        int i = order.top();
        order.pop();
        uint64_t nextSignature = runs[i].signature;
        uint32_t nextMove = runs[i].move & 0xFFFFFF;
        if (advance(runs[i]))
            order.push(i);
        // Equal pairs from all runs come out one after another, so counting needs only the pair in
        // hand: a pair found once in each of three runs is written once with frequency 3.
        if (open && nextSignature == signature && nextMove == move) {
            ++frequency;
            continue;
        }
        if (open && nextSignature == signature && nextMove < move) {
            // Sorted runs never hold one; the in-memory reader reports it the same way.
            std::printf("ERROR FOUND WHILE READING THE TMP FILE!!\n");
            continue;
        }
        if (open)
            ok = ok && writeMerged(out, signature, move, frequency);
        positions += !open || nextSignature != signature;
        ++moves;
        open = true;
        signature = nextSignature;
        move = nextMove;
        frequency = 1;
    }
    if (open)
        ok = ok && writeMerged(out, signature, move, frequency);
    for (const RunReader& run : runs)
        ok = ok && std::ferror(run.file) == 0;
    return ok;
}

// One pass over the merge file: calls visit(signature, moves) for each position.
template <typename Visit> bool eachPosition(Visit visit) {
    FILE* file = buffered(openWorkFile(WorkFile::MERGED));
    if (file == nullptr) {
        reportFile("read", workFileName(WorkFile::MERGED));
        return false;
    }
    std::vector<BookMove> moves;
    uint64_t signature = 0, next;
    BookMove entry;
    bool ok = true;
    while (ok && readMerged(file, next, entry)) {
        if (!moves.empty() && next != signature) {
            ok = visit(signature, moves);
            moves.clear();
        }
        signature = next;
        moves.push_back(entry);
    }
    if (ok && !moves.empty())
        ok = visit(signature, moves);
    ok = ok && std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

} // namespace

bool spillFullRun(std::vector<PositionMove>& collection) {
    if (static_cast<long long>(collection.size()) < bookRunRecords)
        return true;
    // The run's name carries this creation's unique suffix, and a rename replaces whatever
    // is there under it (a link included) without writing through it.
    if (std::rename(workFileName(WorkFile::TMP).c_str(),
                    workFileName(WorkFile::RUN, bookRunCount).c_str()) != 0) {
        reportFile("keep", workFileName(WorkFile::TMP));
        return false;
    }
    ++bookRunCount;
    collection.clear();
    return true;
}

void discardRuns() {
    for (int i = 0; i < bookRunCount; ++i)
        removeWorkFile(WorkFile::RUN, i);
    bookRunCount = 0;
}

bool mergeRuns(long long& positions, long long& moves) {
    std::printf("reading tmp file ... ");
    std::fflush(stdout);
    positions = moves = 0;
    std::vector<RunReader> runs;
    bool ok = true;
    for (int i = 0; i < bookRunCount && ok; ++i) {
        FILE* file = buffered(openWorkFile(WorkFile::RUN, i));
        ok = file != nullptr;
        if (ok)
            runs.push_back({file, 0, 0});
        else
            reportFile("read", workFileName(WorkFile::RUN, i));
    }
    // The last checkpoint's pairs are in the work file, unless they filled a run themselves.
    if (FILE* last = buffered(openWorkFile(WorkFile::TMP)))
        runs.push_back({last, 0, 0});
    FILE* out = ok ? buffered(createWorkFile(WorkFile::MERGED)) : nullptr;
    if (ok && out == nullptr)
        reportFile("write", workFileName(WorkFile::MERGED));
    ok = ok && out != nullptr && mergeInto(runs, out, positions, moves);
    if (out != nullptr && std::fclose(out) != 0)
        ok = false;
    closeAll(runs);
    discardRuns();
    if (!ok) {
        removeWorkFile(WorkFile::MERGED);
        return false;
    }
    std::printf("done\n");
    // Everything of the work file is in the merge now.
    std::printf("emptying tmp file ... ");
    std::fflush(stdout);
    removeWorkFile(WorkFile::TMP);
    std::printf("done\n");
    // Each position's moves are ordered as they are written, one position at a time.
    std::printf("sorting moves ... ");
    std::fflush(stdout);
    std::printf("done\n");
    return true;
}

bool writeMergedBook(long long positions, long long moves, MoveOrder orderMoves) {
    if (!beginBookWrite(positions, moves)) {
        removeWorkFile(WorkFile::MERGED);
        return false;
    }
    FILE* book = bookState.file;
    errno = 0;
    std::setvbuf(book, nullptr, _IOFBF, STREAM_BUFFER_BYTES);
    unsigned char bytes[BOOK_MOVE_SIZE];
    bool ok = eachPosition([&](uint64_t signature, std::vector<BookMove>&) {
        putLe64(bytes, signature);
        return std::fwrite(bytes, 1, 8, book) == 8;
    });
    uint32_t address = static_cast<uint32_t>(bookState.addressesSize + bookState.addressesOffset);
    ok = ok && eachPosition([&](uint64_t, std::vector<BookMove>& list) {
             putLe32(bytes, address);
             address += static_cast<uint32_t>(BOOK_MOVE_SIZE * list.size());
             return std::fwrite(bytes, 1, 4, book) == 4;
         });
    putLe32(bytes, address);
    ok = ok && std::fwrite(bytes, 1, 4, book) == 4;
    ok = ok && eachPosition([&](uint64_t, std::vector<BookMove>& list) {
             orderMoves(list);
             bool written = true;
             for (const BookMove& entry : list) {
                 putLe32(bytes, entry.move.low24());
                 putLe32(bytes + 4, static_cast<uint32_t>(entry.frequency));
                 bytes[8] = entry.reserved;
                 written = written && std::fwrite(bytes, 1, BOOK_MOVE_SIZE, book) == BOOK_MOVE_SIZE;
             }
             return written;
         });
    const int error = ok ? 0 : errno != 0 ? errno : EIO;
    removeWorkFile(WorkFile::MERGED);
    return finishBookWrite(error);
}
