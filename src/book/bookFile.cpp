// Opening and checking the book file, and writing a complete book aside and renaming it
// into place. Owns nothing beyond bookState's file and header fields.
#include "book/bookFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/state.h"
#include "book/state.h"
#include "notation/fileInput.h"
#include "notation/fileOutput.h"

namespace {

// 64 squares times 16 codes times 8 bytes per key, 8192 bytes in all.
constexpr int KEY_BYTES = 64 * 16 * 8;
// The integers at the start of the header. checkBookHeader reads the first two, magic and version,
// one by one, which is why it works with HEADER_INTEGERS - 2 for the rest.
constexpr int HEADER_INTEGERS = 8;
constexpr long long LARGEST_BOOK = 2147483647LL; // offsets are signed 32-bit
// Addresses are checked in blocks of 1024, so a 4096-byte buffer on the stack is enough for a book
// of any size.
constexpr int ADDRESS_CHUNK = 1024;

// lineStart: what ends the caller's unfinished line ("writing book file ... ").
void reportBookNotWritten(int error, const char* lineStart) {
    std::printf("%sError: writing the opening book (%s) failed (%s), the book stays as it was\n",
                lineStart, bookState.fileName, std::strerror(error));
    std::fflush(stdout);
}

// The lines of an open for reading, which a quiet open leaves out.
__attribute__((format(printf, 2, 3))) void note(bool quiet, const char* format, ...) {
    if (quiet)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

void warnDamaged(bool quiet) {
    note(quiet, "warning: opening book (%s) is damaged\n", bookFileInUse());
}

// Section 3 must start right after itself, climb in whole move records and end at the end of
// the file, so that no probe can be sent outside the moves section.
bool addressesAreConsistent(FILE* file, int positions, long long firstMove, long long fileEnd) {
    // The addresses follow the header and the 8-byte signature of each position.
    if (std::fseek(file, BOOK_HEADER_SIZE + 8LL * positions, SEEK_SET) != 0)
        return false;
    unsigned char bytes[4 * ADDRESS_CHUNK];
    long long previous = firstMove;
    // One more than the positions, for the closing address. In a book without positions that
    // single address must equal both firstMove and fileEnd.
    long long remaining = positions + 1LL;
    bool first = true;
    while (remaining > 0) {
        const int chunk = remaining < ADDRESS_CHUNK ? static_cast<int>(remaining) : ADDRESS_CHUNK;
        if (std::fread(bytes, 4, chunk, file) != static_cast<size_t>(chunk))
            return false;
        for (int i = 0; i < chunk; i++) {
            // Read as signed, so a value with the top bit set turns negative and fails the
            // comparisons below.
            const long long address = static_cast<int32_t>(getLe32(bytes + 4 * i));
            // For two positions with 2 and 3 moves the addresses must be firstMove, firstMove plus
            // 2 records and firstMove plus 5 records. Equal neighbours pass, as a position without
            // moves. The first address has no predecessor and is compared with firstMove itself.
            if (first ? address != firstMove
                      : address < previous || (address - previous) % BOOK_MOVE_SIZE != 0)
                return false;
            previous = address;
            first = false;
        }
        remaining -= chunk;
    }
    // The closing address has to meet the end of the file, otherwise the last position's moves
    // would stop short of it or reach beyond.
    return previous == fileEnd;
}

void installKeys(const unsigned char* keys, const unsigned char* side) {
    // Overwrites the program's keys with those stored in the book, since its signatures can only
    // be found by positions hashed with the same keys. Signatures computed earlier under other
    // keys no longer match afterwards. The order, 16 codes for each square, must be the one
    // writeHeader uses.
    for (int sq = 0; sq < 64; sq++)
        for (int code = 0; code < 16; code++)
            pieceSquareKey[sq][code] = getLe64(keys + 8 * (16 * sq + code));
    sideKey = getLe64(side);
}

// Steps 4 to 7 of opening for reading: the file is open and its name printed.
bool checkBookHeader(FILE* file, bool quiet) {
    // Reads the header strictly from front to back. Magic and version come first, so that a
    // foreign file or another version gets its own message instead of being called damaged.
    uint32_t magic = 0;
    if (!readLe32(file, magic)) {
        warnDamaged(quiet);
        return false;
    }
    if (magic != static_cast<uint32_t>(BOOK_MAGIC)) {
        note(quiet, "\nwarning: opening book (%s) is not created by Quon\n", bookState.fileName);
        return false;
    }
    uint32_t version = 0;
    if (!readLe32(file, version)) {
        warnDamaged(quiet);
        return false;
    }
    // Stored before it is compared, so the version of a refused book remains in bookState. The
    // other header fields are set only after every check has passed.
    bookState.version = static_cast<int32_t>(version);
    if (bookState.version != BOOK_VERSION) {
        note(quiet, "warning: opening book (%s) version = %d\n", bookState.fileName,
             bookState.version);
        note(quiet, "expected version is %d, this book is not supported.\n", BOOK_VERSION);
        return false;
    }
    unsigned char fields[4 * (HEADER_INTEGERS - 2)];
    unsigned char keys[KEY_BYTES];
    unsigned char side[8];
    if (std::fread(fields, 1, sizeof fields, file) != sizeof fields ||
        std::fread(keys, 1, sizeof keys, file) != sizeof keys ||
        std::fread(side, 1, sizeof side, file) != sizeof side) {
        warnDamaged(quiet);
        return false;
    }
    // In file order: number of positions, size of the positions section, of the addresses section
    // and of the moves section, then the offsets of the first two of these.
    int32_t value[HEADER_INTEGERS - 2];
    for (int i = 0; i < HEADER_INTEGERS - 2; i++)
        value[i] = static_cast<int32_t>(getLe32(fields + 4 * i));
    // Widened to 64 bits before any arithmetic. A count of 2147483647 gives 17179869176 for 8 *
    // positions, which would overflow an int.
    const long long positions = value[0];
    const long long movesSize = value[3];
    // The layout is computed from the count alone and then compared with the stored fields. For
    // 100 positions the signatures take 800 bytes and the addresses 404, so the moves begin 1204
    // bytes after the header.
    const long long addressesOffset = BOOK_HEADER_SIZE + 8 * positions;
    const long long firstMove = addressesOffset + 4 * positions + 4;
    const long long fileEnd = firstMove + movesSize;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        warnDamaged(quiet);
        return false;
    }
    const long long fileSize = std::ftell(file);
    // Every stored size and offset must equal its computed value, and the file must end exactly
    // where the moves do. The address check comes last because it reads a whole section and is
    // only worth doing once the sizes are known to fit.
    if (positions < 0 || value[1] != 8 * positions || value[2] != 4 * positions + 4 ||
        movesSize < 0 || movesSize % BOOK_MOVE_SIZE != 0 || value[4] != BOOK_HEADER_SIZE ||
        value[5] != addressesOffset || fileEnd > LARGEST_BOOK || fileSize != fileEnd ||
        !addressesAreConsistent(file, static_cast<int>(positions), firstMove, fileEnd)) {
        warnDamaged(quiet);
        return false;
    }
    bookState.positions = value[0];
    bookState.positionsSize = value[1];
    bookState.addressesSize = value[2];
    bookState.movesSize = value[3];
    bookState.positionsOffset = value[4];
    bookState.addressesOffset = value[5];
    bookState.fileEnd = static_cast<int>(fileEnd);
    // Done only for an accepted book, so a damaged one leaves the keys in use untouched.
    installKeys(keys, side);
    note(quiet, "(%d KB)\n",
         (bookState.positionsSize + bookState.addressesSize + bookState.movesSize +
          BOOK_HEADER_SIZE) /
             1024);
    return true;
}

bool writeHeader(FILE* file) {
    // 32 bytes of integers, 8192 of piece keys and 8 of side key, put together in memory and
    // written in one call. bookState must already describe the new book, which beginBookWrite sees
    // to.
    unsigned char header[4 * HEADER_INTEGERS + KEY_BYTES + 8];
    const int32_t fields[HEADER_INTEGERS] = {BOOK_MAGIC,
                                             bookState.version,
                                             bookState.positions,
                                             bookState.positionsSize,
                                             bookState.addressesSize,
                                             bookState.movesSize,
                                             bookState.positionsOffset,
                                             bookState.addressesOffset};
    for (int i = 0; i < HEADER_INTEGERS; i++)
        putLe32(header + 4 * i, static_cast<uint32_t>(fields[i]));
    for (int sq = 0; sq < 64; sq++)
        for (int code = 0; code < 16; code++)
            putLe64(header + 4 * HEADER_INTEGERS + 8 * (16 * sq + code), pieceSquareKey[sq][code]);
    putLe64(header + 4 * HEADER_INTEGERS + KEY_BYTES, sideKey);
    return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

bool writeSections(FILE* file, const std::vector<BookPosition>& positions) {
    // Continues right behind the header without seeking, so the three passes must keep the order
    // signatures, addresses, moves. After the first failed write ok suppresses all the others.
    bool ok = true;
    unsigned char bytes[BOOK_MOVE_SIZE];
    for (const BookPosition& position : positions) {
        putLe64(bytes, position.signature);
        ok = ok && std::fwrite(bytes, 1, 8, file) == 8;
    }
    // Addresses are offsets from the start of the file, and the first is where the moves section
    // begins. Positions with 2 and 1 moves get this value and this value plus 2 records; the
    // closing address is this value plus 3 records.
    uint32_t address = static_cast<uint32_t>(bookState.addressesSize + bookState.addressesOffset);
    for (const BookPosition& position : positions) {
        putLe32(bytes, address);
        ok = ok && std::fwrite(bytes, 1, 4, file) == 4;
        address += static_cast<uint32_t>(BOOK_MOVE_SIZE * position.move.size());
    }
    // The closing address. Readers take the end of the last position's moves from it, and
    // addressesAreConsistent compares it with the end of the file.
    putLe32(bytes, address);
    ok = ok && std::fwrite(bytes, 1, 4, file) == 4;
    for (const BookPosition& position : positions)
        for (const BookMove& entry : position.move) {
            putLe32(bytes, entry.move.low24());
            putLe32(bytes + 4, static_cast<uint32_t>(entry.frequency));
            bytes[8] = entry.reserved;
            ok = ok && std::fwrite(bytes, 1, BOOK_MOVE_SIZE, file) == BOOK_MOVE_SIZE;
        }
    return ok;
}

} // namespace

const char* bookFileInUse() {
    // A non-empty bookLocation names a book found elsewhere and takes precedence for reading.
    // Writing does not pass through here: a new book goes to bookState.fileName.
    return bookLocation[0] != 0 ? bookLocation : bookState.fileName;
}

bool openBook(int mode, bool quiet) {
    // The stream in use is closed in either mode before the new open is tried. After a failure the
    // old book is therefore no longer open, and callers who want it back call openBook(0) again.
    if (bookState.file != nullptr) {
        std::fclose(bookState.file);
        bookState.file = nullptr;
    }
    if (mode == 1) {
        // The new book is written beside the book under a name of its own and renamed over
        // it when complete.
        bookState.file = createAside(bookState.fileName, bookAsideName, BOOK_PATH_SIZE);
        // An empty name records that there is no unfinished book beside the real one.
        if (bookState.file == nullptr)
            bookAsideName[0] = '\0';
    } else {
        bool notRegular = false;
        bookState.file = openRegularFile(bookFileInUse(), notRegular);
        if (notRegular) {
            std::printf("warning: opening book (%s) is not a regular file\n", bookFileInUse());
            return false;
        }
    }
    const char* name = mode == 1 ? bookState.fileName : bookFileInUse();
    // writeBook reports a book it cannot create, with the reason.
    if (bookState.file == nullptr) {
        if (mode != 1)
            note(quiet, "warning: opening book (%s) not found\n", name);
        return false;
    }
    note(quiet, "Opening book: %s\n", name);
    if (mode == 1)
        return true;
    // Probes seek before every read of a few bytes; a stream buffer would refill a whole
    // block for each of them.
    std::setvbuf(bookState.file, nullptr, _IONBF, 0);
    return checkBookHeader(bookState.file, quiet);
}

bool writeBook(const std::vector<BookPosition>& positions) {
    long long moves = 0;
    for (const BookPosition& position : positions)
        moves += static_cast<long long>(position.move.size());
    // The counts are needed in advance because the header, which comes first in the file, already
    // holds the size of every section.
    if (!beginBookWrite(static_cast<long long>(positions.size()), moves))
        return false;
    errno = 0;
    return finishBookWrite(writeSections(bookState.file, positions) ? 0 : errno);
}

bool beginBookWrite(long long count, long long moves) {
    // Each position costs 12 bytes, 8 for its signature and 4 for its address; the single 4 is the
    // closing address. Checking the 64-bit total here is what keeps the int conversions and the
    // sum for size below from overflowing.
    const long long total = BOOK_HEADER_SIZE + 12 * count + 4 + BOOK_MOVE_SIZE * moves;
    if (total > LARGEST_BOOK) {
        std::printf("Error: a book of %lld bytes exceeds the 2 GB of the book format, not "
                    "written\n",
                    total);
        bookAvailable = false;
        return false;
    }
    bookAvailable = openBook(1);
    if (!bookAvailable) {
        // The newline ends the caller's unfinished "writing" line. finishBookWrite passes an empty
        // string instead, because the section lines printed in between have already ended it.
        reportBookNotWritten(errno != 0 ? errno : EIO, "\n");
        return false;
    }

    // From here on bookState describes the book being written, no longer the old one. All fields
    // must be set before writeHeader copies them into the file.
    bookState.version = BOOK_VERSION;
    bookState.positions = static_cast<int>(count);
    std::printf("section 1 (header) = %d bytes\n", BOOK_HEADER_SIZE);
    bookState.positionsOffset = BOOK_HEADER_SIZE;
    bookState.positionsSize = static_cast<int>(8 * count);
    std::printf("section 2 (positions) = %d bytes\n", bookState.positionsSize);
    bookState.addressesSize = static_cast<int>(4 * count + 4);
    bookState.addressesOffset = bookState.positionsSize + BOOK_HEADER_SIZE;
    std::printf("section 3 (addresses) = %d bytes\n", bookState.addressesSize);
    bookState.movesSize = static_cast<int>(BOOK_MOVE_SIZE * moves);
    std::printf("section 4 (moves) = %d bytes\n", bookState.movesSize);
    const int size =
        bookState.positionsSize + bookState.addressesSize + bookState.movesSize + BOOK_HEADER_SIZE;
    // Above 1073741824 bytes (1 GB) the size is given in MB. Both divisions round down: 5000000
    // bytes are shown as 4882 KB.
    if (size > 1073741824)
        std::printf("total book = %d MB\n", size / 1048576);
    else
        std::printf("total book = %d KB\n", size / 1024);
    errno = 0;
    if (writeHeader(bookState.file))
        return true;
    // Passing an error sends the unfinished file through the same ending as a completed one, which
    // also prints the message.
    finishBookWrite(errno != 0 ? errno : EIO);
    return false;
}

bool finishBookWrite(int error) {
    // Shared end of successful and failed writes: error is 0 when all sections were written. The
    // stream is given up with this call, so the pointer is cleared right after it; otherwise the
    // next openBook would close it a second time.
    const int failure = replaceWithAside(bookState.file, error, bookAsideName, bookState.fileName);
    bookState.file = nullptr;
    bookAsideName[0] = '\0';
    if (failure == 0) {
        // The new book lies in the working directory and replaces one found elsewhere.
        bookLocation[0] = 0;
        return true;
    }
    reportBookNotWritten(failure, "");
    return false;
}

bool readLe32(FILE* file, uint32_t& value) {
    // On a short read value keeps what it had, so callers must look at the result first.
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    value = getLe32(bytes);
    return true;
}

bool readLe64(FILE* file, uint64_t& value) {
    unsigned char bytes[8];
    if (std::fread(bytes, 1, 8, file) != 8)
        return false;
    value = getLe64(bytes);
    return true;
}

void putLe32(unsigned char* bytes, uint32_t value) {
    // Lowest byte first, whatever the byte order of the machine: 0x12345678 is stored as 78 56 34
    // 12.
    for (int i = 0; i < 4; i++)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putLe64(unsigned char* bytes, uint64_t value) {
    // The same order over eight bytes, so the low half of a signature comes first in the file.
    for (int i = 0; i < 8; i++)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t getLe32(const unsigned char* bytes) {
    uint32_t value = 0;
    // Starts at the highest byte and shifts it up as the others follow: 78 56 34 12 grows through
    // 0x12, 0x1234 and 0x123456 to 0x12345678. Working byte by byte, it accepts any address,
    // aligned or not.
    for (int i = 3; i >= 0; i--)
        value = (value << 8) | bytes[i];
    return value;
}

uint64_t getLe64(const unsigned char* bytes) {
    uint64_t value = 0;
    // The counterpart of putLe64. value must be 64 bits wide from the start, or the first bytes
    // read would be shifted out.
    for (int i = 7; i >= 0; i--)
        value = (value << 8) | bytes[i];
    return value;
}
