// The book menu: statistics, pruning by its two thresholds, the duplicate-move report, the
// probe timing walks, and the dialogues at a non-number and at the end of input.
#include "book/bookMenu.h"

#include <string>
#include <sys/stat.h>
#include <vector>

#include "bookFixture.h"

namespace {

// Each copy is a game of its own, with its own Event tag, so a move's frequency in the book equals
// times: repeated("1. e4 e5 *", 5) gives e4 in the initial position a frequency of 5.
std::string repeated(const char* game, int times) {
    std::string text;
    for (int k = 0; k < times; k++)
        text += std::string("[Event \"x\"]\n") + game + "\n\n";
    return text;
}

} // namespace

class BookMenuTest : public BookTest {
  protected:
    // Expects success, so it suits tests in which pruning runs to its end; the one with a failing
    // work file calls pruneBook itself.
    std::string prune(int positionThreshold, int moveThreshold) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(pruneBook(positionThreshold, moveThreshold));
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Nf3 Nf6 Ng1 Ng8 from the current position, which it returns to, so a walk through
    // this book never leaves it.
    static std::vector<BookPosition> cycleBook() {
        const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
        std::vector<BookPosition> positions;
        for (const char* move : cycle) {
            // Signature and move are both read from the board as it stands, so the entry has to be
            // taken before the move is played.
            positions.push_back({board.signature, {{moveOf(move), 1, 0}}});
            play(move);
        }
        // The entries arise in playing order but go into the book in ascending signature order, as
        // in the large book of the probe tests.
        std::sort(
            positions.begin(), positions.end(),
            [](const BookPosition& a, const BookPosition& b) { return a.signature < b.signature; });
        return positions;
    }

    // Runs the menu with input as the console's standard input.
    std::string menuWith(const char* input) {
        writeFile("input.txt", input);
        // Input stays redirected to this file after the call, so a dialogue that asks for more
        // than the text holds meets the end of input instead of waiting. Each further call reopens
        // it with new text.
        EXPECT_NE(std::freopen("input.txt", "r", stdin), nullptr);
        testing::internal::CaptureStdout();
        bookMenu();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    static std::string probeVerbose() {
        testing::internal::CaptureStdout();
        probeBook(board.signature, 1);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(BookMenuTest, StatisticsDescribeTheOpenBook) {
    // Creation leaves the new book open, so the statistics need no openQuietly() first. The 8 KB
    // are 8380 bytes: 8232 of header, 6 signatures of 8 bytes, 7 addresses of 4 and 8 moves of 9.
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    testing::internal::CaptureStdout();
    bookStatistics();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nOpening book statistics:\n========================\n\n"
              "file     : book.bk\nversion  : 1\nmoves    :          8\n"
              "positions:          6\nfile size:          8 KB\n\n");
}

TEST_F(BookMenuTest, PruningWithZeroThresholdsGivesTheSameBookBack) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    const std::string before = readFile("book.bk");
    // No entry has a frequency of 0 or less, so nothing falls under the thresholds and the round
    // trip through the temporary file has to reproduce the book byte for byte.
    const std::string output = prune(0, 0);
    EXPECT_EQ(readFile("book.bk"), before);
    const std::string expected = "temporary deleting hash tables ... done\n"
                                 "reading book file ... Opening book: book.bk\n(8 KB)\ndone\n"
                                 "pruning moves ... done\n"
                                 "pruning positions/writing temp file ... done\n"
                                 "reading temp file ... done\n"
                                 "writing book file ... Opening book: book.bk\n"
                                 "section 1 (header) = 8232 bytes\n"
                                 "section 2 (positions) = 48 bytes\n"
                                 "section 3 (addresses) = 28 bytes\n"
                                 "section 4 (moves) = 72 bytes\n"
                                 "total book = 8 KB\n"
                                 "done\n"
                                 "restoring hash tables ... done\n"
                                 "Opening book: book.bk\n(8 KB)\n"
                                 "time required to prune the book: ";
    // Only the beginning is compared, because the time printed after it differs from run to run.
    EXPECT_EQ(output.substr(0, expected.size()), expected);
    // The temporary file must be gone once pruning ends; games.pgn is what createFromPgn left
    // behind.
    EXPECT_EQ(filesHere(), (std::vector<std::string>{"book.bk", "games.pgn"}));
    EXPECT_TRUE(bookAvailable);
}

TEST_F(BookMenuTest, PruningDropsRareMovesAndThePositionsLeftLight) {
    // The initial position holds e4 5x, d4 3x and c4 1x. A threshold of 4 removes frequencies up
    // to and including 4, so e4 alone stays there. The reply d5 (3x) goes too, which empties the
    // position after 1. d4, while e5 (5x) keeps the one after 1. e4: two positions remain of
    // three.
    createFromPgn(repeated("1. e4 e5 *", 5) + repeated("1. d4 d5 *", 3) + repeated("1. c4 *", 1));
    prune(4, 4);
    EXPECT_EQ(bookState.positions, 2);
    EXPECT_EQ(probeVerbose(), "book move(s) found:\n 1: e4 (5x)\nselected move: e4\n");
    play("d2d4");
    EXPECT_EQ(probeText(), "");
    newGame();
    play("e2e4");
    EXPECT_EQ(probeText(), "e7e5");
}

// The order of the two steps matters: the move threshold of 2 first takes away d4 (2x) and c4
// (1x), and the position's total falls from 6 to 3. That 3 survives a position threshold of 2 but
// not one of 3. Were the original total of 6 compared, the second pruning would keep the position.
TEST_F(BookMenuTest, PositionThresholdCountsWhatTheMoveThresholdLeft) {
    const std::string games =
        repeated("1. e4 *", 3) + repeated("1. d4 *", 2) + repeated("1. c4 *", 1);
    createFromPgn(games);
    prune(2, 2);
    EXPECT_EQ(bookState.positions, 1);
    EXPECT_EQ(probeVerbose(), "book move(s) found:\n 1: e4 (3x)\nselected move: e4\n");
    // The first pruning has rewritten book.bk, so the book is built afresh to start from the full
    // frequencies again.
    createFromPgn(games);
    prune(3, 2);
    EXPECT_EQ(bookState.positions, 0);
}

TEST_F(BookMenuTest, DuplicateMoveIsReportedAndDropped) {
    const Move e4 = moveOf("e2e4");
    const uint64_t start = board.signature;
    // The book is written directly, with e4 listed twice in one position, to put the repeated
    // entry straight into the file.
    writeQuietly({{start, {{e4, 2, 0}, {e4, 1, 0}}}});
    openQuietly();
    const std::string output = prune(0, 0);
    // The report prints the low 32 bits of the signature as a signed number, hence the narrowing
    // through uint32_t to int32_t; the text may begin with a minus sign.
    const std::string low = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(start)));
    EXPECT_NE(output.find("reading temp file ... i=0\nsignRead=" + low +
                          "\nopeningPositions[i].signature=" + low +
                          "\nmoveRead=" + std::to_string(e4.uInt) +
                          "\nopeningPositions[i].move[j].move.uInt=" + std::to_string(e4.uInt) +
                          "\nERROR FOUND WHILE READING THE TMP FILE!!\ndone\n"),
              std::string::npos)
        << output;
    // One position (8 bytes of signature, 4 of address) and a single move of 9 bytes: the second
    // e4 is no longer stored. Despite the error line, pruning still reports success, which prune()
    // checks.
    EXPECT_EQ(readFile("book.bk").size(), 8236u + 12u + 9u);
}

TEST_F(BookMenuTest, ProbeTimingEndsOnABookWhoseLinesComeBack) {
    // Every position of this book has a move that leads to another of its positions, so missing a
    // book move cannot be what stops a walk.
    writeQuietly(cycleBook());
    openQuietly();
    testing::internal::CaptureStdout();
    timeBookProbes(50);
    const std::string output = testing::internal::GetCapturedStdout();
    // Building the cycle has already played four plies, so the walks may not leave any further ply
    // behind.
    EXPECT_LE(plyCount, 4);
    // rfind with position 0 matches at the start of the text only, so the first line printed must
    // be the play line of the initial position: frequency 1 out of a total of 1.
    EXPECT_EQ(output.rfind("Nf3 (1/1:", 0), 0u) << output.substr(0, 200);
    EXPECT_NE(output.find(" ms per probe\n"), std::string::npos);
}

TEST_F(BookMenuTest, ProbeTimingEndsWhenTheInitialPositionIsNotInTheBook) {
    play("e2e4");
    // The book knows just the position after 1. e4. The walks set out from the initial position,
    // so they find nothing even though the board of the running game is in the book.
    writeQuietly({{board.signature, {{moveOf("e7e5"), 1, 0}}}});
    openQuietly();
    testing::internal::CaptureStdout();
    timeBookProbes(20);
    const std::string output = testing::internal::GetCapturedStdout();
    const size_t middle = output.find(" ms for ");
    // A failure here ends the test at once, since the next search starts at this offset and relies
    // on it being valid.
    ASSERT_NE(middle, std::string::npos) << output;
    EXPECT_NE(output.find(" book probes\n", middle), std::string::npos) << output;
    // The walks leave the game as they found it.
    EXPECT_EQ(plyCount, 1);
    // Squares count from a1 = 0 along the ranks, so 28 is e4 (3 * 8 + 4): the pawn is still there
    // and it is Black's turn, as after the one move played.
    EXPECT_EQ(gameHistory.size(), 1);
    EXPECT_EQ(board.squares[28], WHITE_PAWN);
    EXPECT_EQ(board.sideToMove, BLACK_SIDE);
}

TEST_F(BookMenuTest, GameMovesTakeBackExactlyAfterTheProbeTiming) {
    // The walks play from the initial position over the plies of the game's own moves.
    const std::vector<BookPosition> positions = cycleBook();
    // cycleBook() returns to the starting squares but has added four plies to the game; a new game
    // makes e2e4 the entry gameHistory[0] that is taken back below.
    newGame();
    const uint64_t initialSignature = board.signature;
    play("e2e4");
    writeQuietly(positions);
    openQuietly();
    testing::internal::CaptureStdout();
    timeBookProbes(20);
    testing::internal::GetCapturedStdout();
    // unmakeMove takes a list and an index, so the recorded move is wrapped in a list of one. The
    // checks after it cover the signature, e2 (12), e4 (28) and the board's own consistency, which
    // would differ if a walk had spoilt what was saved for this ply.
    MoveList last;
    last.push(gameHistory[0]);
    unmakeMove(last, 0);
    EXPECT_EQ(board.signature, initialSignature);
    EXPECT_EQ(board.squares[12], WHITE_PAWN);
    EXPECT_EQ(board.squares[28], EMPTY);
    EXPECT_TRUE(boardIsConsistent());
}

// Prompts are counted by comparing the whole output: each rejected answer adds one more copy of
// the prompt, and the end of input returns from the dialogue.
TEST_F(BookMenuTest, MenuAsksAgainUntilAnOptionAndEndsWithTheInput) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    const std::string menu = "\nOpening book:\n=============\n"
                             "1 = lookup current position in book\n"
                             "2 = create a new opening book from a pgn file\n"
                             "3 = statistics of book\n"
                             "4 = prune the book\n"
                             "5 = check pgn file\n"
                             "6 = time random book access speed\n"
                             "enter option (1-6): ";
    std::string statistics = "\nOpening book statistics:\n========================\n\n"
                             "file     : book.bk\nversion  : 1\nmoves    :          8\n"
                             "positions:          6\nfile size:          8 KB\n\n";
    // "seven", 7 and 0 are turned down, which with the first prompt makes four menus. Option 3
    // then runs once and the menu returns without asking for another option.
    EXPECT_EQ(menuWith("seven\n7\n0\n3\n"), menu + menu + menu + menu + statistics);
    EXPECT_EQ(menuWith("8"), menu + menu);
    EXPECT_EQ(menuWith(""), menu);
    const std::string threshold = "\nThreshold frequency for positions:\n"
                                  "4 = prune positions with a total move frequency count of <= 4\n"
                                  "0 = don't prune positions\nfrequency: ";
    // After option 4 the refused answers bring the threshold question back. Comparing the last two
    // prompts at the end of the output also shows that no pruning was started.
    const std::string output = menuWith("4\n-1\nx\n");
    EXPECT_EQ(output.substr(output.size() - 2 * threshold.size()), threshold + threshold);
    const std::string depth = "\nDepth (plies) to use from pgn file:\n"
                              "===================================\n"
                              "enter depth (999 = use complete game): ";
    writeFile("games.pgn", "1. e4 *\n");
    // Answers may be separated by spaces as well as line ends. The depths 0, -3 and x are each
    // refused, giving four prompts with the first, and the input ends before any book is made.
    const std::string creation = menuWith("2 games.pgn 0 -3 x");
    EXPECT_EQ(creation, menu + "enter pgn filename: " + depth + depth + depth + depth);
    EXPECT_EQ(menuWith("2 nothere.pgn"),
              menu + "enter pgn filename: error opening file: nothere.pgn\n");
    EXPECT_EQ(menuWith("5 nothere.pgn"),
              menu + "enter pgn filename: error opening file: nothere.pgn\n");
    // A name longer than the buffer is cut to 255 characters, so the last 45 of the 300 are
    // missing from the message.
    const std::string longName(300, 'p');
    EXPECT_EQ(menuWith(("5 " + longName).c_str()),
              menu + "enter pgn filename: error opening file: " + longName.substr(0, 255) + "\n");
}

TEST_F(BookMenuTest, PruningStopsWhenTheWorkFileCannotBeWritten) {
    // The book must exist before the limit is set, since its file is far larger than 1024 bytes.
    // The move records alone need 110 * 17 = 1870.
    createFromPgn(twoPlyGames());
    const std::string before = readFile("book.bk");
    // The 17-byte records of the 110 moves do not fit; the lines printed do.
    limitFileSize(1024);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pruneBook(0, 0));
    const std::string output = testing::internal::GetCapturedStdout();
    // The limit holds for the whole process, so it is lifted before the remaining checks and the
    // later tests.
    limitFileSize(-1);
    EXPECT_NE(output.find("pruning positions/writing temp file ... \n"
                          "Error: cannot write the work file ~$quonx.tmp."),
              std::string::npos)
        << output;
    // Even on failure the hash tables taken down for pruning must come back, the partial work file
    // must go, and the old book must stay open and answer.
    EXPECT_NE(output.find("\nrestoring hash tables ... done\n"), std::string::npos) << output;
    EXPECT_EQ(filesHere(), (std::vector<std::string>{"book.bk", "games.pgn"}));
    EXPECT_EQ(readFile("book.bk"), before);
    EXPECT_TRUE(bookAvailable);
    EXPECT_EQ(probeText().size(), 4u);
}

// Without a book, "book" offers creation: the book is made in the working directory under the
// base name of the configured one and opened; a refusal changes nothing.
TEST_F(BookMenuTest, CreationIsOfferedWithoutABook) {
    writeFile("small.pgn", readFile(QUON_TEST_DATA "/book/small.pgn"));
    writeFile("input.txt", "n\n");
    ASSERT_NE(std::freopen("input.txt", "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    offerBookCreation();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "There is no opening book: looking up, statistics, pruning, checking and timing "
              "need one.\ncreate a new opening book book.bk from a pgn file (y/n)? ");
    EXPECT_FALSE(bookAvailable);

    // The directory books does not exist here. Creation has to drop it from the name and write
    // opening.bk beside the other files.
    std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", "books/opening.bk");
    writeFile("input.txt", "y\nsmall.pgn\n999\n3\n");
    ASSERT_NE(std::freopen("input.txt", "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    offerBookCreation();
    std::fflush(stdout);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bookAvailable) << output;
    EXPECT_STREQ(bookState.fileName, "opening.bk");
    // The complete small book, 6 positions and 8 moves: 8236 + 72 + 72 = 8380 bytes.
    EXPECT_EQ(readFile("opening.bk").size(), 8236u + 12u * 6u + 9u * 8u) << output;
    // Input from a file is not echoed, so the next prompt follows directly on the question.
    EXPECT_NE(output.find("(y/n)? enter pgn filename: "), std::string::npos) << output;
}

TEST_F(BookMenuTest, CreationThatCannotWriteTheBookKeepsTheName) {
    writeFile("small.pgn", readFile(QUON_TEST_DATA "/book/small.pgn"));
    // A directory that already bears the book's name makes opening it for writing fail.
    ASSERT_EQ(mkdir("book.bk", 0755), 0);
    // The configured name differs from its base name, book.bk, so the comparison below can tell a
    // restored name from one left shortened.
    std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", "./book.bk");
    writeFile("input.txt", "yes\nsmall.pgn\n999\n3\n");
    ASSERT_NE(std::freopen("input.txt", "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    offerBookCreation();
    std::fflush(stdout);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(bookAvailable);
    EXPECT_STREQ(bookState.fileName, "./book.bk");
    EXPECT_NE(output.find("Error: writing the opening book (book.bk) failed"), std::string::npos)
        << output;
}
