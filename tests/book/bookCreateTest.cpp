// Book creation: the work file's sort and merge, the order of equal frequencies, the depth
// filter, a failing work file, and the hash tables shrunk and given back.
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bookFixture.h"

namespace {

// Gives the packed moves in stored order, so that a comparison checks the sorting as well as the
// content.
std::vector<uint32_t> movesIn(const BookPosition& position) {
    std::vector<uint32_t> moves;
    for (const BookMove& entry : position.move)
        moves.push_back(entry.move.uInt);
    return moves;
}

std::vector<int> frequenciesIn(const BookPosition& position) {
    std::vector<int> frequencies;
    for (const BookMove& entry : position.move)
        frequencies.push_back(entry.frequency);
    return frequencies;
}

} // namespace

TEST_F(BookTest, WorkFileMergesEqualPairsIntoFrequencies) {
    // Two signatures in mixed order with repeated pairs: 9 has move 5 three times and move 3 once,
    // 2 has moves 7 and 2 once each.
    std::vector<PositionMove> collection = {{9, Move{5}}, {9, Move{3}}, {9, Move{5}},
                                            {2, Move{7}}, {9, Move{5}}, {2, Move{2}}};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(saveTmpData(collection));
    const std::string workFile = workFileName(WorkFile::TMP);
    // All six pairs are written, twelve bytes each; equal ones are merged only on reading back.
    EXPECT_EQ(readFile(workFile.c_str()).size(), 6u * 12u);
    // The entry put in here must be gone after the read: the result holds signatures 2 and 9 only.
    std::vector<BookPosition> positions = {{1, {{Move{1}, 1, 0}}}};
    ASSERT_TRUE(readTmpFile(positions));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nsorting tmp data ... done \nsaving tmp file ... done\n"
              "reading tmp file ... done\nemptying tmp file ... done\nsorting moves ... done\n");
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].signature, 2u);
    // With equal frequencies the lower move comes first here, while below move 5, played three
    // times, goes before move 3.
    EXPECT_EQ(movesIn(positions[0]), (std::vector<uint32_t>{2, 7}));
    EXPECT_EQ(frequenciesIn(positions[0]), (std::vector<int>{1, 1}));
    EXPECT_EQ(positions[1].signature, 9u);
    EXPECT_EQ(movesIn(positions[1]), (std::vector<uint32_t>{5, 3}));
    EXPECT_EQ(frequenciesIn(positions[1]), (std::vector<int>{3, 1}));
    // Read back whole, the work file is gone rather than left behind empty.
    EXPECT_NE(access(workFile.c_str(), F_OK), 0);
}

TEST_F(BookTest, ShellSortFixesTheOrderOfEqualFrequencies) {
    // Higher frequencies come first, but ties do not simply keep their move order: {1, 1, 1, 2, 2}
    // puts move 5 before move 4, yet leaves 1, 2, 3 as they were. Another sorting method, even a
    // correct one, could change these orders and with them the book.
    const struct {
        std::vector<int> frequencies; // of the moves 1, 2, 3, ... in ascending move order
        std::vector<uint32_t> order;
    } cases[] = {
        {{1, 1}, {1, 2}},
        {{1, 1, 2}, {3, 1, 2}},
        {{1, 2, 1, 2}, {2, 4, 1, 3}},
        {{1, 1, 1, 2, 2}, {5, 4, 1, 2, 3}},
        {{4}, {1}},
    };
    for (const auto& c : cases) {
        BookPosition position = {0, movesWith(c.frequencies)};
        sortByFrequency(position.move);
        EXPECT_EQ(movesIn(position), c.order);
    }
}

TEST_F(BookTest, CreationPrintsItsStagesAndReopensTheBook) {
    const std::string output = createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    // The four sections add up to 8232 + 48 + 28 + 72 = 8380 bytes, shown as 8 KB. "Opening book"
    // appears twice, once while the file is written and once when the finished book is opened.
    const std::string expected = "temporary deleting hash tables ... done\n"
                                 "...\n"
                                 "sorting tmp data ... done \n"
                                 "saving tmp file ... done\n"
                                 "reading tmp file ... done\n"
                                 "emptying tmp file ... done\n"
                                 "sorting moves ... done\n"
                                 "writing new book file ... Opening book: book.bk\n"
                                 "section 1 (header) = 8232 bytes\n"
                                 "section 2 (positions) = 48 bytes\n"
                                 "section 3 (addresses) = 28 bytes\n"
                                 "section 4 (moves) = 72 bytes\n"
                                 "total book = 8 KB\n"
                                 "done\n"
                                 "restoring hash tables ... done\n"
                                 "Opening book: book.bk\n"
                                 "(8 KB)\n"
                                 "time required to create book: ";
    // Only the part before the time taken is compared, as that differs from run to run.
    EXPECT_EQ(output.substr(0, expected.size()), expected);
    EXPECT_TRUE(bookAvailable);
    EXPECT_EQ(probeText().size(), 4u);
}

TEST_F(BookTest, DepthOneKeepsOnlyTheInitialPosition) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"), 1, ALL_MOVES);
    // At depth 1 only the first move of each game counts, and all of those are played from the
    // same position.
    EXPECT_EQ(bookState.positions, 1);
}

// A collection that gives no position would replace the book by an empty one: the old book
// stays, open, and one line says why.
TEST_F(BookTest, CreationWithoutAPositionKeepsTheOldBook) {
    // The error line depends on how far the text got: no game, a game without a readable move, or
    // moves whose games have the wrong result. The fourth text has three moves (e4, e5, d4), from
    // a draw and an unfinished game, so wins only takes none. The binary text is given its length
    // of 5, because its zero byte would otherwise end the string early.
    const struct {
        std::string pgn;
        int type;
        const char* error;
    } cases[] = {
        {"", ALL_MOVES, "Error: no game found in the pgn file"},
        {"hello world\nthis is not a game\n", ALL_MOVES,
         "Error: no move could be read from the pgn file (1 game)"},
        {std::string("\x8f\x00\xd3\x01\xff", 5) + "Zz9\x7f", ALL_MOVES,
         "Error: no move could be read from the pgn file (1 game)"},
        {"[Result \"1/2-1/2\"]\n1. e4 e5 1/2-1/2\n[Result \"*\"]\n1. d4 *\n", WINS_ONLY,
         "Error: none of the 3 moves read is from a game of the type chosen (wins only)"},
        {"[Result \"*\"]\n1. d4 d5 *\n", WINS_AND_DRAWS,
         "Error: none of the 2 moves read is from a game of the type chosen (wins & draws "
         "only)"},
    };
    // A good book has to exist first, or there would be nothing to show as kept.
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    const std::string before = readFile("book.bk");
    for (const auto& c : cases) {
        writeFile("games.pgn", c.pgn);
        FILE* file = std::fopen("games.pgn", "r");
        ASSERT_NE(file, nullptr);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(createBook(file, WHOLE_GAME, c.type));
        const std::string output = testing::internal::GetCapturedStdout();
        // The leading line break makes sure the error starts a line of its own.
        EXPECT_NE(output.find(std::string("\n") + c.error +
                              ", the book stays as it was\nrestoring hash tables ... done\n"),
                  std::string::npos)
            << output;
        // Opening a book prints this text, so its absence shows that the old book was not opened
        // anew.
        EXPECT_EQ(output.find("Opening book"), std::string::npos) << output;
        expectSmallBookKept(before);
    }
}

TEST_F(BookTest, FailingWorkFileLeavesTheOldBookInPlace) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    const std::string before = readFile("book.bk");
    // The work file's 200 pairs of twelve bytes do not fit; the lines printed do.
    writeFile("games.pgn", twoPlyGames());
    FILE* file = std::fopen("games.pgn", "r");
    ASSERT_NE(file, nullptr);
    // The limit is set only after the book and the pgn file are written, so that it hits the work
    // file: 200 * 12 = 2400 bytes against 1024.
    limitFileSize(1024);
    testing::internal::CaptureStdout();
    createBook(file, WHOLE_GAME, ALL_MOVES);
    const std::string output = testing::internal::GetCapturedStdout();
    // Lifted before anything else is checked, since it would go on limiting later writes.
    limitFileSize(-1);
    // The work file's name ends in a number and six hex digits that vary, hence a pattern instead
    // of fixed text.
    EXPECT_TRUE(std::regex_search(output, std::regex("saving tmp file \\.\\.\\. \nError: cannot "
                                                     "write the work file ~\\$quonx\\.tmp\\.[0-9]+"
                                                     "\\.[0-9a-f]{6}\nrestoring hash tables "
                                                     "\\.\\.\\. done\n")))
        << output;
    // The failed work file must not stay behind in the directory.
    EXPECT_EQ(filesHere(), (std::vector<std::string>{"book.bk", "games.pgn"}));
    EXPECT_EQ(output.find("Opening book"), std::string::npos) << output;
    expectSmallBookKept(before);
    EXPECT_EQ(hashEntries, 65536);
}

TEST_F(BookTest, UnreadablePgnFileLeavesTheOldBookInPlace) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    const std::string before = readFile("book.bk");
    // A directory opens for reading, but every read of it fails.
    ASSERT_EQ(mkdir("games", 0700), 0);
    FILE* file = std::fopen("games", "r");
    ASSERT_NE(file, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(createBook(file, WHOLE_GAME, ALL_MOVES));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Error: cannot read the pgn file, the book stays as it was\n"
                          "restoring hash tables ... done\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("Opening book"), std::string::npos) << output;
    expectSmallBookKept(before);
}

// A table beyond what "hashsize" offers (as "m=" and the UCI option give) comes back too.
TEST_F(BookTest, HashTablesShrinkAndComeBackAtTheirSize) {
    // The single entry is the odd case: "shrinking" raises it to 65536, and restoring must still
    // bring back 1 instead of keeping the larger table.
    const struct {
        int entries;
        int restored;
    } cases[] = {{327680, 327680},
                 {100000, 100000},
                 {1, 1},
                 {8120000, 8120000},
                 {600 * HASH_ENTRIES_PER_MB, 600 * HASH_ENTRIES_PER_MB}};
    // The pawn table is brought to its start size first, so that the fall to 1 KB and the return
    // to 3125 KB can both be seen.
    allocatePawnTable(PAWN_TABLE_START_ENTRIES);
    for (const auto& c : cases) {
        hashEntries = c.entries;
        testing::internal::CaptureStdout();
        releaseHashTables();
        EXPECT_EQ(hashEntries, 65536);
        EXPECT_EQ(pawnTableKilobytes(), 1);
        restoreHashTables();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "temporary deleting hash tables ... done\nrestoring hash tables ... done\n");
        EXPECT_EQ(hashEntries, c.restored) << c.entries;
        EXPECT_EQ(pawnTableKilobytes(), 3125);
    }
    // These globals outlive the test, so the usual size is set and the table allocated to match
    // it.
    hashEntries = 65536;
    allocateHashTable();
}

TEST_F(BookTest, CheckpointAtTenThousandGamesKeepsEveryPair) {
    std::string games;
    // k runs from 0 to 10000, so the even numbers give 5001 games with d4 and the odd ones 5000
    // with e4. The last game comes after the checkpoint, and the totals are right only if both
    // parts are added up.
    for (int k = 0; k < 10001; k++)
        games += k % 2 ? "[Event \"x\"]\n1. e4 *\n" : "[Event \"x\"]\n1. d4 *\n";
    const std::string output = createFromPgn(games);
    EXPECT_NE(output.find("\ngamesFound=10000\n\nsorting tmp data ... done \n"), std::string::npos);
    EXPECT_EQ(gamesFound, 10001);
    testing::internal::CaptureStdout();
    probeBook(board.signature, 1);
    const std::string listing = testing::internal::GetCapturedStdout();
    // rfind with position 0 looks only at the start, so this tests that the listing begins with
    // these lines.
    EXPECT_EQ(listing.rfind("book move(s) found:\n 1: d4 (5001x)\n 2: e4 (5000x)\n", 0), 0u)
        << listing;
}

TEST_F(BookTest, SortedRunsOnDiskGiveTheSameBookAsMemory) {
    // Three-ply openings that transpose and repeat, so that frequencies tie and add up across
    // runs; a run bound of one pair makes every checkpoint a run of its own.
    const char* const WHITE_FIRST[4] = {"e4", "d4", "c4", "Nf3"};
    const char* const BLACK_FIRST[4] = {"e6", "d5", "Nf6", "c5"};
    const char* const WHITE_SECOND[3] = {"Nc3", "g3", "b3"};
    std::string games;
    // Each block of 48 games holds every one of the 4 * 4 * 3 openings once; the k / 48 term only
    // changes their order from block to block. 40005 games are 833 blocks and 21 games more, so
    // each line occurs 833 or 834 times and many frequencies are equal.
    for (int k = 0; k < 40005; k++)
        games += std::string("[Event \"x\"]\n1. ") + WHITE_FIRST[k % 4] + " " +
                 BLACK_FIRST[(k / 4 + k / 48) % 4] + " 2. " + WHITE_SECOND[(k / 16) % 3] + " *\n";
    const std::string inMemory = createFromPgn(games);
    const std::string memoryBook = readFile("book.bk");
    // The bound is a global, so it is put back right after the one creation that needs it;
    // otherwise later tests would also sort through runs on disk.
    bookRunRecords = 1;
    const std::string fromRuns = createFromPgn(games);
    bookRunRecords = BOOK_RUN_RECORDS;
    // No run may be left over, neither in the count nor, as the file list at the end shows, on
    // disk.
    EXPECT_EQ(bookRunCount, 0);
    // The whole files are compared, so the order of tied moves must agree too, not just the
    // frequencies.
    EXPECT_EQ(readFile("book.bk"), memoryBook);
    // The same lines, up to the time taken.
    EXPECT_EQ(fromRuns.substr(0, fromRuns.rfind("time required")),
              inMemory.substr(0, inMemory.rfind("time required")));
    EXPECT_EQ(filesHere(), (std::vector<std::string>{"book.bk", "games.pgn"}));
}
