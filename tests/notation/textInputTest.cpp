// The shared text readers: words, numbers and lines from texts and streams, and the error line.
#include "notation/textInput.h"

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "notation/state.h"

namespace {

TEST(TextInput, ErrorLineIsOneFlushedLine) {
    testing::internal::CaptureStdout();
    printErrorLine("Error: there is no opening book");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: there is no opening book\n");
}

// Where read is false, value is only a filler: the test then expects the caller's variable to be
// unchanged.
struct IntegerCase {
    const char* text;
    bool read;
    int value;
};

// A sign counts only when a digit follows it directly, so "-" and "- 5" are refused. Values
// outside the range of int become INT_MAX or INT_MIN and still count as read; the last row is too
// large even for 64 bits, so converting to a wider integer first would not be enough.
const IntegerCase INTEGER_CASES[] = {
    {"5", true, 5},
    {"  -12 rest", true, -12},
    {"+7", true, 7},
    {"\t42", true, 42},
    {"007", true, 7},
    {"", false, 0},
    {"x5", false, 0},
    {"-", false, 0},
    {"- 5", false, 0},
    {"out 5", false, 0},
    {"99999999999", true, INT_MAX},
    {"-99999999999", true, INT_MIN},
    {"2147483647", true, INT_MAX},
    {"-2147483648", true, INT_MIN},
    {"999999999999999999999999999", true, INT_MAX},
};

TEST(TextInput, IntegersAreReadLikeScanfButLimitedToTheirRange) {
    for (const IntegerCase& c : INTEGER_CASES) {
        // No row expects 12345, so finding it afterwards proves that a refused text left the
        // variable alone.
        int value = 12345;
        EXPECT_EQ(readInteger(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : 12345) << c.text;
    }
    // The optional third argument receives the place just after the last digit. The blank stays in
    // front of "5 2", and a further call can start there because leading blanks are skipped.
    const char* end = nullptr;
    int value = 0;
    const char* text = " 40 5 2";
    ASSERT_TRUE(readInteger(text, value, &end));
    EXPECT_STREQ(end, " 5 2");
}

TEST(TextInput, WordsAreCutToTheirField) {
    // Six bytes hold five characters and the closing NUL. "abcdefghij" is therefore stored as
    // "abcde", and the result is the stored length 5, not the word's own 10.
    char word[6];
    EXPECT_EQ(readWord("  e2e4 rest", word, sizeof word), 4);
    EXPECT_STREQ(word, "e2e4");
    EXPECT_EQ(readWord("abcdefghij", word, sizeof word), 5);
    EXPECT_STREQ(word, "abcde");
    // With no word to read the buffer is still emptied, so nothing of the earlier "abcde" remains.
    EXPECT_EQ(readWord("   ", word, sizeof word), 0);
    EXPECT_STREQ(word, "");
    EXPECT_EQ(readWord("e2e4\r", word, sizeof word), 4);
    EXPECT_STREQ(word, "e2e4");
    // Where char is signed these bytes are negative; comparing them with a blank without a cast to
    // unsigned char would end the word at once.
    EXPECT_EQ(readWord("\xe9t\xe9", word, sizeof word), 3);
}

TEST(TextInput, StreamWordsAreCutAndNumbersClamped) {
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::fputs("  abcdefghij\tnext 99999999999 -99999999999 +7 x12", stream);
    std::rewind(stream);
    char word[5];
    // Only "abcd" fits, but the whole word is consumed: the next read gives "next", not "efgh".
    ASSERT_TRUE(readStreamWord(stream, word, sizeof word));
    EXPECT_STREQ(word, "abcd");
    ASSERT_TRUE(readStreamWord(stream, word, sizeof word));
    EXPECT_STREQ(word, "next");
    int value = 0;
    ASSERT_TRUE(readStreamNumber(stream, value));
    EXPECT_EQ(value, INT_MAX);
    ASSERT_TRUE(readStreamNumber(stream, value));
    EXPECT_EQ(value, INT_MIN);
    ASSERT_TRUE(readStreamNumber(stream, value));
    EXPECT_EQ(value, 7);
    // No digit: the word stays in the stream for the next reader.
    EXPECT_FALSE(readStreamNumber(stream, value));
    ASSERT_TRUE(readStreamWord(stream, word, sizeof word));
    EXPECT_STREQ(word, "x12");
    EXPECT_FALSE(readStreamWord(stream, word, sizeof word));
    EXPECT_FALSE(readStreamNumber(stream, value));
    std::fclose(stream);
}

// The text may be shorter than the prefix, as with "mem", and the comparison then fails at the end
// of the text.
TEST(TextInput, PrefixesAreComparedByteForByte) {
    EXPECT_TRUE(startsWith("memory 64", "memory"));
    EXPECT_TRUE(startsWith("book", "book"));
    EXPECT_TRUE(startsWith("anything", ""));
    EXPECT_FALSE(startsWith("mem", "memory"));
    EXPECT_FALSE(startsWith("Memory 64", "memory"));
}

TEST(TextInput, WordsGiveThePlaceAfterTheWholeWord) {
    char word[4];
    const char* end = nullptr;
    // The count and the buffer stop at three characters, while end passes all of "abcdef", so the
    // cut-off "def" is never taken for the next word.
    EXPECT_EQ(readWord("  abcdef 12", word, sizeof word, &end), 3);
    EXPECT_STREQ(word, "abc");
    EXPECT_STREQ(end, " 12");
}

// The menus read a whole word, so a word that is no number is consumed, never read again.
TEST(TextInput, NumberWordsConsumeTheirWord) {
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::fputs("abc 12x -3 99999999999", stream);
    std::rewind(stream);
    // The 5 survives the failed read of "abc". "12x" then gives 12 and its "x" goes with it, since
    // the following call already reads -3.
    int value = 5;
    EXPECT_EQ(readNumberWord(stream, value), WordNumber::NOT_A_NUMBER);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(readNumberWord(stream, value), WordNumber::NUMBER);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(readNumberWord(stream, value), WordNumber::NUMBER);
    EXPECT_EQ(value, -3);
    EXPECT_EQ(readNumberWord(stream, value), WordNumber::NUMBER);
    EXPECT_EQ(value, INT_MAX);
    EXPECT_EQ(readNumberWord(stream, value), WordNumber::END);
    std::fclose(stream);
}

// The buffer takes five characters and a NUL, so the eight of "abcdefgh" overflow it. The call
// still returns true, with an empty line and the warning, and the next read starts at "last".
TEST(TextInput, LinesEndAtTheLineFeedAndAnOverlongLineIsDroppedWhole) {
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::fputs("go\nabcdefgh\nlast", stream);
    std::rewind(stream);
    char line[6];
    int length = 0;
    ASSERT_TRUE(readLine(stream, line, sizeof line, length));
    EXPECT_STREQ(line, "go");
    length = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(readLine(stream, line, sizeof line, length));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: command buffer full !! \n");
    EXPECT_STREQ(line, "");
    EXPECT_EQ(length, 0);
    // An unfinished last line stays in the buffer for the caller.
    EXPECT_FALSE(readLine(stream, line, sizeof line, length));
    // The text is built from the length, so the check does not depend on a NUL after an unfinished
    // line.
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "last");
    std::fclose(stream);
}

// CR, LF and CR LF each end a line (the LF of a CR LF is dropped by whoever reads next, here
// the next line); a line that holds a NUL is refused whole, never cut at the NUL.
TEST(TextInput, CarriageReturnsEndLinesAndANulRefusesTheLine) {
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    const char text[] = "go\rab\r\ne2e4\0x\n\nlast";
    // fputs would stop at the NUL inside the text; fwrite with the array's size writes past it,
    // less one for the literal's own terminator.
    std::fwrite(text, 1, sizeof text - 1, stream);
    std::rewind(stream);
    struct Expected {
        const char* line;
        const char* shown;
    };
    // The third read meets "e2e4", a NUL and "x": it reports the error and gives an empty line.
    // The fourth is a truly empty line and prints nothing.
    const Expected lines[] = {
        {"go", ""}, {"ab", ""}, {"", "Error (NUL character in line)\n"}, {"", ""}};
    char line[16];
    for (const Expected& expected : lines) {
        int length = 0;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(readLine(stream, line, sizeof line, length));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.shown) << expected.line;
        EXPECT_STREQ(line, expected.line);
    }
    int length = 0;
    EXPECT_FALSE(readLine(stream, line, sizeof line, length));
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "last");
    // This pointer is shared state that outlives the test. Clearing it keeps a later stream that
    // happens to get the same address from being mistaken for this one.
    carriageReturnStream = nullptr;
    std::fclose(stream);
}

} // namespace
