// The book menu and its options: look-up, statistics, pruning through the 17-byte work file,
// the PGN check and the timing of random probes. Keeps nothing between invocations.
#include "book/bookMenu.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "book/bookCreate.h"
#include "book/bookFile.h"
#include "book/bookProbe.h"
#include "book/pgnReader.h"
#include "book/state.h"
#include "search/iterate.h"

namespace {

constexpr int PRUNE_RECORD_SIZE = 17;

void reportWorkFile(const char* what) {
    std::printf("\nError: cannot %s the work file %s\n", what, TMP_FILE_NAME);
}

// The whole open book as positions in file order; false when a section cannot be read.
bool readWholeBook(std::vector<BookPosition>& positions) {
    FILE* file = bookState.file;
    const int count = bookState.positions;
    std::vector<unsigned char> signatures(8 * static_cast<size_t>(count));
    std::vector<unsigned char> addresses(4 * (static_cast<size_t>(count) + 1));
    std::vector<unsigned char> moves(static_cast<size_t>(bookState.movesSize));
    if (std::fseek(file, bookState.positionsOffset, SEEK_SET) != 0 ||
        std::fread(signatures.data(), 1, signatures.size(), file) != signatures.size() ||
        std::fread(addresses.data(), 1, addresses.size(), file) != addresses.size() ||
        std::fread(moves.data(), 1, moves.size(), file) != moves.size())
        return false;
    const long long movesStart = bookState.addressesOffset + bookState.addressesSize;
    positions.resize(count);
    for (int i = 0; i < count; i++) {
        positions[i].signature = getLe64(&signatures[8 * i]);
        const long long first = static_cast<int32_t>(getLe32(&addresses[4 * i])) - movesStart;
        const long long last = static_cast<int32_t>(getLe32(&addresses[4 * i + 4])) - movesStart;
        for (long long at = first; at + BOOK_MOVE_SIZE <= last; at += BOOK_MOVE_SIZE) {
            const unsigned char* record = &moves[at];
            positions[i].move.push_back({Move{getLe32(record) & 0xFFFFFF},
                                         static_cast<int32_t>(getLe32(record + 4)), record[8]});
        }
    }
    return true;
}

bool writePrunedRecords(const std::vector<BookPosition>& positions, int positionThreshold,
                        int moveThreshold) {
    FILE* file = std::fopen(TMP_FILE_NAME, "wb");
    if (file == nullptr)
        return false;
    bool ok = true;
    unsigned char record[PRUNE_RECORD_SIZE];
    for (const BookPosition& position : positions) {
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
            ok = ok && std::fwrite(record, 1, PRUNE_RECORD_SIZE, file) == PRUNE_RECORD_SIZE;
        }
    }
    return std::fclose(file) == 0 && ok;
}

bool readPrunedRecords(std::vector<BookPosition>& positions) {
    FILE* file = std::fopen(TMP_FILE_NAME, "rb");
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
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// The generated move of the side to move that equals a book move, when it is legal.
int findLegalBookMove(const MoveList& moves, Move move) {
    const int side = board.sideToMove;
    for (int k = 0; k < moves.size(); k++) {
        if (moves[k].low24() != move.low24())
            continue;
        makeMove(moves, k);
        const bool legal =
            !isAttacked(side ^ 1, side == WHITE_SIDE ? board.whiteKing : board.blackKing);
        unmakeMove(moves, k);
        return legal ? k : -1;
    }
    return -1;
}

// A threshold prompt of option 4; false at the end of input.
bool readThreshold(const char* title, const char* example, const char* none, int& value) {
    value = -1;
    while (value < 0) {
        std::printf("\n%s\n%s\n%s\nfrequency: ", title, example, none);
        std::fflush(stdout);
        if (readBookNumber(value) == BookInput::END)
            return false;
    }
    return true;
}

void pruneDialogue() {
    std::printf("\nPrune the opening book:\n=======================\n\n");
    std::printf("Pruning the opening book needs two inputs from you:\n");
    std::printf("Threshold frequency for positions\nThreshold frequency for moves\n\n");
    int positionThreshold = -1;
    int moveThreshold = -1;
    if (!readThreshold("Threshold frequency for positions:",
                       "4 = prune positions with a total move frequency count of <= 4",
                       "0 = don't prune positions", positionThreshold) ||
        !readThreshold(
            "Threshold frequency for moves:", "4 = prune moves with a move frequency count of <= 4",
            "0 = don't prune moves", moveThreshold))
        return;
    pruneBook(positionThreshold, moveThreshold);
}

} // namespace

bool readBookWord(char* word, int size) {
    int c;
    while ((c = std::getchar()) != EOF && std::isspace(c)) {
    }
    if (c == EOF)
        return false;
    int length = 0;
    while (c != EOF && !std::isspace(c)) {
        if (length < size - 1)
            word[length++] = static_cast<char>(c);
        c = std::getchar();
    }
    // The blank that ends the word stays for the next read, as a formatted scan leaves it.
    if (c != EOF)
        std::ungetc(c, stdin);
    word[length] = '\0';
    return true;
}

BookInput readBookNumber(int& value) {
    char word[BOOK_WORD_SIZE];
    if (!readBookWord(word, sizeof word))
        return BookInput::END;
    char* end = nullptr;
    const long number = std::strtol(word, &end, 10);
    if (end == word)
        return BookInput::NOT_A_NUMBER;
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    return BookInput::NUMBER;
}

void bookMenu() {
    int option = 0;
    while (option < 1 || option > 6) {
        std::printf("\nOpening book:\n=============\n");
        std::printf("1 = lookup current position in book\n");
        std::printf("2 = create a new opening book from a pgn file\n");
        std::printf("3 = statistics of book\n");
        std::printf("4 = prune the book\n");
        std::printf("5 = check pgn file\n");
        std::printf("6 = time random book access speed\n");
        std::printf("enter option (1-6): ");
        std::fflush(stdout);
        if (readBookNumber(option) == BookInput::END)
            return;
    }
    switch (option) {
    case 1:
        lookupPosition();
        break;
    case 2:
        creationDialogue();
        break;
    case 3:
        bookStatistics();
        break;
    case 4:
        pruneDialogue();
        break;
    case 5:
        checkPgnDialogue();
        break;
    default:
        timeBookProbes(PROBE_TIMING_MS);
        break;
    }
}

void lookupPosition() {
    const long long start = wallClockMilliseconds();
    probeBook(board.signature, 1);
    std::printf("time required to lookup position: %lld ms\n", wallClockMilliseconds() - start);
}

void bookStatistics() {
    uint32_t first = 0;
    uint32_t last = 0;
    if (bookState.file == nullptr ||
        std::fseek(bookState.file, bookState.addressesOffset, SEEK_SET) != 0 ||
        !readLe32(bookState.file, first) ||
        std::fseek(bookState.file, bookState.addressesOffset + 4L * bookState.positions,
                   SEEK_SET) != 0 ||
        !readLe32(bookState.file, last))
        first = last = 0;
    const int moves = (static_cast<int32_t>(last) - static_cast<int32_t>(first)) / BOOK_MOVE_SIZE;
    std::printf("\nOpening book statistics:\n========================\n\n");
    std::printf("file     : %s\n", bookState.fileName);
    std::printf("version  : %d\n", bookState.version);
    std::printf("moves    : %10d\n", moves);
    std::printf("positions: %10d\n", bookState.positions);
    std::printf("file size: %10d KB\n", (bookState.positionsSize + bookState.addressesSize +
                                         bookState.movesSize + BOOK_HEADER_SIZE) /
                                            1024);
    std::printf("\n");
}

bool pruneBook(int positionThreshold, int moveThreshold) {
    const long long start = wallClockMilliseconds();
    releaseHashTables();
    std::printf("reading book file ... ");
    std::fflush(stdout);
    std::vector<BookPosition> positions;
    bookAvailable = openBook(0);
    if (!bookAvailable || !readWholeBook(positions)) {
        if (bookAvailable)
            std::printf("\nError: cannot read the opening book (%s)\n", bookState.fileName);
        restoreHashTables();
        return false;
    }
    std::printf("done\n");

    std::printf("pruning moves ... ");
    std::fflush(stdout);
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
    std::vector<BookPosition>().swap(positions);
    if (!written) {
        reportWorkFile("write");
        restoreHashTables();
        return false;
    }
    std::printf("done\n");

    std::printf("reading temp file ... ");
    std::fflush(stdout);
    if (!readPrunedRecords(positions)) {
        reportWorkFile("read");
        restoreHashTables();
        return false;
    }
    std::printf("done\n");

    std::printf("writing book file ... ");
    std::fflush(stdout);
    writeBook(positions);
    std::vector<BookPosition>().swap(positions);
    std::printf("done\n");
    restoreHashTables();
    bookAvailable = openBook(0);
    std::printf("time required to prune the book: %lld s\n",
                (wallClockMilliseconds() - start) / 1000);
    return true;
}

FILE* askForPgnFile() {
    char name[BOOK_WORD_SIZE];
    std::printf("enter pgn filename: ");
    std::fflush(stdout);
    if (!readBookWord(name, sizeof name))
        return nullptr;
    FILE* pgn = std::fopen(name, "r");
    if (pgn == nullptr)
        std::printf("error opening file: %s\n", name);
    return pgn;
}

void checkPgnDialogue() {
    FILE* pgn = askForPgnFile();
    if (pgn == nullptr)
        return;
    std::vector<PositionMove> unused;
    readPgn(pgn, true, unused, 0, 0);
    std::fclose(pgn);
    newGame();
}

void timeBookProbes(int limitMs) {
    const long long start = wallClockMilliseconds();
    long long elapsed = 0;
    int probes = 0;
    MoveList moves;
    std::vector<uint64_t> passed;
    bool timeUp = false;
    // The walks play on the board; the game is put back as it was when they end. Each walk
    // starts afresh from the initial position without touching what a new game would reset
    // beyond the board (the last score, the move-ordering tables).
    SavedGame game;
    saveGame(game);
    while (!timeUp) {
        setInitialPosition();
        clearGameHistory();
        passed.clear();
        for (;;) {
            const MoveList found = probeBook(board.signature, 0);
            probes++;
            elapsed = wallClockMilliseconds() - start;
            if (elapsed >= limitMs) {
                timeUp = true;
                break;
            }
            if (found.empty())
                break;
            // A book whose lines return to a position would walk for ever, and a book move
            // that is not legal here must not reach the board.
            passed.push_back(board.signature);
            MoveGenerator(board.sideToMove,
                          ~(board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces),
                          moves);
            const int index = findLegalBookMove(moves, found[0]);
            if (index < 0)
                break;
            makeMove(moves, index);
            bool repeated = false;
            for (uint64_t signature : passed)
                repeated = repeated || signature == board.signature;
            if (repeated)
                break;
        }
    }
    restoreGame(game);
    std::printf("%lld ms for %d book probes\n", elapsed, probes);
    std::printf("%lld ms per probe\n", elapsed / probes);
}

void offerBookCreation() {
    const char* slash = std::strrchr(bookState.fileName, '/');
    char name[BOOK_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s", slash != nullptr ? slash + 1 : bookState.fileName);
    if (name[0] == '\0')
        std::snprintf(name, sizeof name, "%s", DEFAULT_BOOK_NAME);
    std::printf("There is no opening book: looking up, statistics, pruning, checking and timing "
                "need one.\n");
    std::printf("create a new opening book %s from a pgn file (y/n)? ", name);
    std::fflush(stdout);
    char answer[BOOK_WORD_SIZE];
    if (!readBookWord(answer, sizeof answer) || (answer[0] != 'y' && answer[0] != 'Y'))
        return;
    if (access(".", W_OK) != 0) {
        std::printf("Error: cannot create the opening book %s in the working directory\n", name);
        return;
    }
    char previous[BOOK_NAME_SIZE];
    std::memcpy(previous, bookState.fileName, sizeof previous);
    std::memcpy(bookState.fileName, name, sizeof name);
    creationDialogue();
    if (!bookAvailable)
        std::memcpy(bookState.fileName, previous, sizeof previous);
}
