// The book file: byte-exact writing, the sizes of the smallest books, the keys a book brings,
// the refusal of damaged files, and a book found outside the working directory.
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bookFixture.h"

namespace {

// Checks the book file down to single bytes: what writeBook and createBook put into it and what
// openBook accepts. The layout behind the numbers is an 8232-byte header, 8 bytes a position, one
// 4-byte address per position plus a closing one, and 9 bytes a move. wordAt reads a 4-byte field
// low byte first and setWord writes it the same way, so a test can check a field or damage it.
// Tests that open a book look at the printed text, at bookAvailable and, where it matters, at the
// keys in memory.
uint32_t wordAt(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Overwrites four bytes in place and leaves the length alone; offset + 3 must lie inside the
// string.
void setWord(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; i++)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

} // namespace

TEST_F(BookTest, BookFromSmallCollectionEqualsCheckedGoldenFile) {
    const std::string output = createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    EXPECT_NE(output.find("section 2 (positions) = 48 bytes\n"), std::string::npos) << output;
    EXPECT_EQ(readFile("book.bk"), readFile(QUON_TEST_DATA "/book/small.bk"));
    EXPECT_TRUE(bookAvailable);
}

TEST_F(BookTest, EmptyBookIsHeaderAndOneAddress) {
    EXPECT_EQ(writeQuietly({}), "Opening book: book.bk\n"
                                "section 1 (header) = 8232 bytes\n"
                                "section 2 (positions) = 0 bytes\n"
                                "section 3 (addresses) = 4 bytes\n"
                                "section 4 (moves) = 0 bytes\n"
                                "total book = 8 KB\n");
    const std::string bytes = readFile("book.bk");
    ASSERT_EQ(bytes.size(), 8236u);
    EXPECT_EQ(wordAt(bytes, 0), 10101u);
    // With no positions, the closing address stands alone and points at the end of the file, 8232
    // + 4 = 8236.
    EXPECT_EQ(wordAt(bytes, 8232), 8236u);
    EXPECT_EQ(openQuietly(), "Opening book: book.bk\n(8 KB)\n");
    ASSERT_TRUE(bookAvailable);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(probeBook(board.signature, 1).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no book move found\n");
}

TEST_F(BookTest, OnePositionWithTwoMovesHasItsAddresses) {
    writeQuietly({{board.signature, {{moveOf("e2e4"), 3, 0}, {moveOf("d2d4"), 1, 0}}}});
    const std::string bytes = readFile("book.bk");
    // 8232 for the header, 8 for the position, 2 * 4 for the addresses and 2 * 9 for the moves
    // make 8266. The first address is thus 8248, where the moves begin, and the closing one is
    // 8266, the end of the file.
    ASSERT_EQ(bytes.size(), 8266u);
    EXPECT_EQ(wordAt(bytes, 8240), 8248u);
    EXPECT_EQ(wordAt(bytes, 8244), 8266u);
    EXPECT_EQ(wordAt(bytes, 8248), moveOf("e2e4").uInt);
    EXPECT_EQ(wordAt(bytes, 8252), 3u);
    EXPECT_EQ(bytes[8256], 0);
    EXPECT_NE(access("book.bk.new", F_OK), 0);
}

TEST_F(BookTest, OpeningInstallsTheKeysOfTheBook) {
    writeQuietly({{board.signature, {{moveOf("e2e4"), 1, 0}}}});
    // Saved after writing, so these are the keys the book carries. The XOR with a nonzero value
    // surely changes both, and only the opening can bring them back.
    const uint64_t key = pieceSquareKey[12][WHITE_PAWN];
    const uint64_t side = sideKey;
    pieceSquareKey[12][WHITE_PAWN] ^= 0x5555;
    sideKey ^= 0xAAAA;
    openQuietly();
    EXPECT_TRUE(bookAvailable);
    EXPECT_EQ(pieceSquareKey[12][WHITE_PAWN], key);
    EXPECT_EQ(sideKey, side);
}

TEST_F(BookTest, MissingOrUncreatableBookIsReported) {
    EXPECT_EQ(openQuietly(), "warning: opening book (book.bk) not found\n");
    EXPECT_FALSE(bookAvailable);
    // The scratch directory has no such subdirectory, so the file cannot be created. SetUp sets
    // the name back for the next test.
    std::strcpy(bookState.fileName, "missing/book.bk");
    EXPECT_EQ(writeQuietly({}), "\nError: writing the opening book (missing/book.bk) failed (No "
                                "such file or directory), the book stays as it was\n");
    EXPECT_FALSE(bookAvailable);
}

TEST_F(BookTest, BookFoundElsewhereIsReadThereAndRewrittenInTheWorkingDirectory) {
    ASSERT_EQ(mkdir("installed", 0755), 0);
    std::strcpy(bookState.fileName, "installed/book.bk");
    writeQuietly({});
    // From here the name and the place differ: fileName is where a new book is written,
    // bookLocation where the present one was found.
    std::strcpy(bookState.fileName, "book.bk");
    std::strcpy(bookLocation, "installed/book.bk");
    EXPECT_EQ(openQuietly(), "Opening book: installed/book.bk\n(8 KB)\n");
    EXPECT_TRUE(bookAvailable);

    EXPECT_EQ(writeQuietly({{board.signature, {{moveOf("e2e4"), 1, 0}}}})
                  .rfind("Opening book: book.bk\n", 0),
              0u);
    // Writing clears the location, so the next opening takes the new book in the working directory
    // and not the installed one.
    EXPECT_STREQ(bookLocation, "");
    EXPECT_EQ(readFile("installed/book.bk").size(), 8236u);
    // One position with one move: 8232 + 8 + 2 * 4 + 9 = 8257. The installed book keeps the 8236
    // bytes of an empty one.
    EXPECT_EQ(readFile("book.bk").size(), 8257u);
    EXPECT_EQ(openQuietly(), "Opening book: book.bk\n(8 KB)\n");
}

TEST_F(BookTest, DamagedBooksAreRefusedWithOneWarning) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    const std::string good = readFile("book.bk");
    ASSERT_EQ(good.size(), 8380u);
    const std::string damaged =
        "Opening book: book.bk\nwarning: opening book (book.bk) is damaged\n";
    struct Case {
        const char* what;
        size_t offset; // field to change, or the length to cut the file to
        // 64 bits wide, so that the field value 0xFFFFFFFF stays apart from the -1 that means
        // cutting.
        int64_t value; // new field value; -1 cuts, -2 appends a byte
        std::string expected;
    };
    // The undamaged file has 6 positions at 8232, 7 addresses at 8280 and 8 moves from 8308 to
    // 8380. Most wrong values are off by whole records, so that a check of divisibility alone
    // would miss them: 8317 is 8308 + 9 and 8389 is 8380 + 9. The address 8336 is the opposite
    // case, inside the moves but 28 bytes from their start, which is no multiple of 9.
    const std::vector<Case> cases = {
        {"empty file", 0, -1, damaged},
        {"cut inside the magic", 3, -1, damaged},
        {"cut inside the keys", 100, -1, damaged},
        {"cut after the header", 8232, -1, damaged},
        {"cut inside the addresses", 8300, -1, damaged},
        {"cut by one byte", 8379, -1, damaged},
        {"one byte too many", 0, -2, damaged},
        {"wrong magic", 0, 10102,
         "Opening book: book.bk\n\nwarning: opening book (book.bk) is not created by Quon\n"},
        {"wrong version", 4, 2,
         "Opening book: book.bk\nwarning: opening book (book.bk) version = 2\n"
         "expected version is 1, this book is not supported.\n"},
        {"positions disagree", 8, 7, damaged},
        {"negative positions", 8, 0xFFFFFFFF, damaged},
        {"positions size", 12, 56, damaged},
        {"addresses size", 16, 32, damaged},
        {"moves size", 20, 81, damaged},
        {"positions offset", 24, 8240, damaged},
        {"addresses offset", 28, 8288, damaged},
        {"first address", 8280, 8317, damaged},
        {"addresses out of order", 8288, 8344, damaged},
        {"address between records", 8292, 8336, damaged},
        {"address past the end", 8304, 8389, damaged},
        {"address before the moves", 8284, 8200, damaged},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        if (c.value == -1)
            bytes.resize(c.offset);
        else if (c.value == -2)
            bytes += '\0';
        else
            setWord(bytes, c.offset, static_cast<uint32_t>(c.value));
        writeFile("book.bk", bytes);
        // A marker that must survive: a refused book may not install any of its keys, even when
        // the damage lies behind them in the file.
        pieceSquareKey[0][0] = 12345;
        EXPECT_EQ(openQuietly(), c.expected) << c.what;
        EXPECT_FALSE(bookAvailable) << c.what;
        EXPECT_EQ(pieceSquareKey[0][0], 12345u) << c.what;
        EXPECT_TRUE(probeBook(board.signature, 1).empty()) << c.what;
    }
    // The same bytes undamaged still open, so the refusals came from the changes and leave nothing
    // behind that blocks a good book.
    writeFile("book.bk", good);
    EXPECT_EQ(openQuietly(), "Opening book: book.bk\n(8 KB)\n");
    EXPECT_TRUE(bookAvailable);
}
