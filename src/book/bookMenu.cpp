// The book menu and its dialogues: look-up, creation, statistics, pruning, the PGN check and
// the timing of random probes. Keeps nothing between invocations.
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
#include "notation/fileInput.h"
#include "notation/textInput.h"
#include "search/clock.h"

namespace {

// The generated move of the side to move that equals a book move, when it is legal.
int findLegalBookMove(const MoveList& moves, Move move) {
    // Read before the move is made, so that the king test below is about the side that moved.
    const int side = board.sideToMove;
    for (int k = 0; k < moves.size(); k++) {
        // Only the low 24 bits are compared, since a book record stores no more of a move than
        // that.
        if (moves[k].low24() != move.low24())
            continue;
        // The generated list can hold moves that leave the own king attacked, so the move is tried
        // on the board and taken back before the verdict is returned.
        makeMove(moves, k);
        const bool legal =
            !isAttacked(side ^ 1, side == WHITE_SIDE ? board.whiteKing : board.blackKing);
        unmakeMove(moves, k);
        // The first match decides: an illegal one gives -1 at once, without a look at the rest of
        // the list.
        return legal ? k : -1;
    }
    return -1;
}

// A threshold prompt of option 4; false at the end of input.
bool readThreshold(const char* title, const char* example, const char* none, int& value) {
    // The negative start forces the first prompt. A negative answer asks again, while 0 is
    // accepted and switches that kind of pruning off.
    value = -1;
    while (value < 0) {
        std::printf("\n%s\n%s\n%s\nfrequency: ", title, example, none);
        std::fflush(stdout);
        if (readNumberWord(stdin, value) == WordNumber::END)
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
    // End of input at either prompt abandons the dialogue before the book is touched, so pruneBook
    // only ever gets two thresholds of 0 or more.
    if (!readThreshold("Threshold frequency for positions:",
                       "4 = prune positions with a total move frequency count of <= 4",
                       "0 = don't prune positions", positionThreshold) ||
        !readThreshold(
            "Threshold frequency for moves:", "4 = prune moves with a move frequency count of <= 4",
            "0 = don't prune moves", moveThreshold))
        return;
    pruneBook(positionThreshold, moveThreshold);
}

void creationDialogue() {
    FILE* pgn = askForPgnFile();
    if (pgn == nullptr)
        return;
    int depth = 0;
    // Zero and negative depths ask again. The 999 of the prompt has no special treatment here: it
    // is passed on like any other number of plies.
    while (depth <= 0) {
        std::printf("\nDepth (plies) to use from pgn file:\n");
        std::printf("===================================\n");
        std::printf("enter depth (999 = use complete game): ");
        std::fflush(stdout);
        if (readNumberWord(stdin, depth) == WordNumber::END) {
            // The dialogue owns the open file until createBook receives it, so both early exits
            // have to close it.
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
        if (readNumberWord(stdin, type) == WordNumber::END) {
            std::fclose(pgn);
            return;
        }
    }
    createBook(pgn, depth, type);
}

} // namespace

// Repeats the menu until the answer is 1 to 6, runs that one option and returns. End of input
// leaves without running anything.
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
        if (readNumberWord(stdin, option) == WordNumber::END)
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
    // Only 6 can arrive here, because the loop above lets no other number through.
    default:
        timeBookProbes(PROBE_TIMING_MS);
        break;
    }
}

void lookupPosition() {
    const long long start = monotonicMilliseconds();
    // The chosen move is dropped, so nothing is played. The probe may still draw from the random
    // stream, which shifts later random choices, and the time shown includes printing its lines.
    probeBook(board.signature, 1);
    std::printf("time required to lookup position: %lld ms\n", monotonicMilliseconds() - start);
}

void bookStatistics() {
    uint32_t first = 0;
    uint32_t last = 0;
    // The address section has one entry more than there are positions: the first is where the
    // moves begin, the extra last one where they end. The null test must come first, and any
    // failure clears both values, so that a half-read pair cannot give a nonsense count.
    if (bookState.file == nullptr ||
        std::fseek(bookState.file, bookState.addressesOffset, SEEK_SET) != 0 ||
        !readLe32(bookState.file, first) ||
        std::fseek(bookState.file, bookState.addressesOffset + 4L * bookState.positions,
                   SEEK_SET) != 0 ||
        !readLe32(bookState.file, last))
        first = last = 0;
    // With three moves in the book, last lies 3 * BOOK_MOVE_SIZE beyond first and the result is 3.
    const int moves = (static_cast<int32_t>(last) - static_cast<int32_t>(first)) / BOOK_MOVE_SIZE;
    std::printf("\nOpening book statistics:\n========================\n\n");
    std::printf("file     : %s\n", bookFileInUse());
    std::printf("version  : %d\n", bookState.version);
    std::printf("moves    : %10d\n", moves);
    std::printf("positions: %10d\n", bookState.positions);
    // Summed from the section sizes in bookState and rounded down: 2047 bytes show as 1 KB.
    std::printf("file size: %10d KB\n", (bookState.positionsSize + bookState.addressesSize +
                                         bookState.movesSize + BOOK_HEADER_SIZE) /
                                            1024);
    std::printf("\n");
}

FILE* askForPgnFile() {
    char name[BOOK_WORD_SIZE];
    std::printf("enter pgn filename: ");
    std::fflush(stdout);
    if (!readStreamWord(stdin, name, sizeof name))
        return nullptr;
    return openPgnFile(name);
}

FILE* openPgnFile(const char* name) {
    bool notRegular = false;
    FILE* pgn = openRegularFile(name, notRegular);
    if (pgn == nullptr)
        std::printf("error opening file: %s%s\n", name, notRegular ? " (not a regular file)" : "");
    return pgn;
}

void checkPgnDialogue() {
    FILE* pgn = askForPgnFile();
    if (pgn == nullptr)
        return;
    std::vector<PositionMove> unused;
    readPgn(pgn, true, unused, 0, 0, nullptr);
    std::fclose(pgn);
    // Unlike the probe timing, the check does not put the game back: it ends in a new game. Giving
    // no usable file name returns earlier and leaves the game alone.
    newGame();
}

void timeBookProbes(int limitMs) {
    const long long start = monotonicMilliseconds();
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
            // A non-verbose probe prints its play line outside UCI mode, so that output is part of
            // the measured time, as are move generation and the board resets.
            const MoveList found = probeBook(board.signature, 0);
            probes++;
            elapsed = monotonicMilliseconds() - start;
            // Tested after the probe is counted, so even a limit of 0 makes one probe and the
            // division at the end never meets a zero.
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
            // The list holds each position this walk has probed. After A, B and a move back to A,
            // it contains A and B, the new signature matches A, and the walk ends.
            for (uint64_t signature : passed)
                repeated = repeated || signature == board.signature;
            if (repeated)
                break;
        }
    }
    // The walks never take their moves back, so this is what returns the board and history to the
    // saved game.
    restoreGame(game);
    std::printf("%lld ms for %d book probes\n", elapsed, probes);
    // Whole milliseconds only: 5000 ms for 20000 probes prints 0.
    std::printf("%lld ms per probe\n", elapsed / probes);
}

void offerBookCreation() {
    // The directory is cut off, as the book is made in the working directory: "games/open.bk"
    // gives "open.bk", and a name ending in a slash leaves nothing, which selects the default
    // name.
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
    // Only the first letter counts, so "yes" agrees. End of input is taken as a refusal.
    if (!readStreamWord(stdin, answer, sizeof answer) || (answer[0] != 'y' && answer[0] != 'Y'))
        return;
    if (access(".", W_OK) != 0) {
        char message[BOOK_NAME_SIZE + 64];
        std::snprintf(message, sizeof message,
                      "Error: cannot create the opening book %s in the working directory", name);
        printErrorLine(message);
        return;
    }
    // The new name has to be in bookState before the dialogue runs, because creation takes no name
    // as an argument. The old one is kept for the way back.
    char previous[BOOK_NAME_SIZE];
    std::memcpy(previous, bookState.fileName, sizeof previous);
    std::memcpy(bookState.fileName, name, sizeof name);
    creationDialogue();
    // One test covers a cancelled dialogue and a failed creation alike. It relies on no book being
    // available on entry, since a cancelled dialogue leaves bookAvailable as it was.
    if (!bookAvailable)
        std::memcpy(bookState.fileName, previous, sizeof previous);
}
