/*
 * Feeds single lines, whole files and program arguments to the start-up readers, then checks the
 * global settings they change and the warnings they print. SetUp gives the settings fixed values
 * before each test, so an ignored line shows as a starting value still in place. treatIniLine
 * takes one line, readIniFile takes a file reached through programPath and iniFileName, and
 * readArguments supplies that file name and the memory size. Globals outlive a test, so some tests
 * put back by hand those that SetUp does not touch.
 */
#include "startup/iniFile.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "book/state.h"
#include "commands/state.h"
#include "eval/state.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/transTable.h"
#include "startup/init.h"
#include "startup/state.h"

namespace {

class IniFile : public testing::Test {
  protected:
    // These values are the reference for "nothing changed" in the tests below, for example 5 for
    // the threshold and 15000 for the search time. A changed value here must be changed in those
    // expectations too.
    void SetUp() override {
        std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "book.bk");
        bookState.bookThreshold = 5;
        bookState.bookSelectivity = 50;
        hashEntries = 8120000;
        searchLimits.searchTime = 15000;
        searchLimits.maxDepth = 32;
        ponderMode = 1;
        resignThreshold = -99999;
        programPath[0] = 0;
        memorySize = 0;
        setSearchProfile(DEFAULT_PROFILE);
        strengthElo = FULL_STRENGTH;
        strengthLimited = 0;
        setStrength(0);
    }

    // Writes content as the ini file in a fresh directory and reads it from there.
    static std::string readFrom(const std::string& content) {
        char directory[] = "/tmp/quonIniXXXXXX";
        EXPECT_NE(mkdtemp(directory), nullptr);
        std::string path = std::string(directory) + "/test.ini";
        FILE* file = std::fopen(path.c_str(), "w");
        // Writes by length and in binary mode on the string's own bytes, so the tests decide
        // exactly where a carriage return or a final line feed stands.
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        // The trailing slash is needed because the file name is joined to programPath directly.
        std::snprintf(programPath, FILE_NAME_SIZE, "%s/", directory);
        std::snprintf(iniFileName, FILE_NAME_SIZE, "test.ini");
        testing::internal::CaptureStdout();
        readIniFile();
        std::string output = testing::internal::GetCapturedStdout();
        // The file has to go first, as rmdir removes only empty directories.
        std::remove(path.c_str());
        rmdir(directory);
        // The path is cleared because it would otherwise be put in front of later file names, as
        // the book test shows.
        programPath[0] = 0;
        return output;
    }
};

} // namespace

// A key needs no blank after it, so threshold7 sets 7, and timeless is read as time without a
// number and changes nothing. Keys are case-sensitive, while the profile's name is not. Memory
// loses 5 before scaling: 64 gives 59 * 65536 entries, 5 or less gives 1, and a huge number is
// held at MAX_MEMORY_MB. Time is multiplied by 1000. The word easy must match the whole line, so a
// trailing blank or carriage return makes it ineffective.
TEST_F(IniFile, KeysArePrefixesTestedInOrder) {
    struct Case {
        const char* line;
        int* setting;
        int after;
    };
    const Case cases[] = {
        {"threshold7", &bookState.bookThreshold, 7},
        {"threshold 8", &bookState.bookThreshold, 8},
        {"threshold x", &bookState.bookThreshold, 5},
        {"Threshold 9", &bookState.bookThreshold, 5},
        {"selectivity 70", &bookState.bookSelectivity, 70},
        {"memory 64", &hashEntries, 59 * 65536},
        {"memory 5", &hashEntries, 1},
        {"memory -3", &hashEntries, 1},
        {"memory lots", &hashEntries, 8120000},
        {"memory 99999999999", &hashEntries, (MAX_MEMORY_MB - 5) * 65536},
        {"time 10", &searchLimits.searchTime, 10000},
        {"time 10\r", &searchLimits.searchTime, 10000},
        {"timeless", &searchLimits.searchTime, 15000},
        {"depth 6", &searchLimits.maxDepth, 6},
        {"depth6", &searchLimits.maxDepth, 6},
        {"easy", &ponderMode, 0},
        {"easy\r", &ponderMode, 1},
        {"easy ", &ponderMode, 1},
        {"resignthreshold -700", &resignThreshold, -700},
        {"# time 3", &searchLimits.searchTime, 15000},
        {"profile strong", &searchProfile, STRONG_PROFILE},
        {"profileStrong", &searchProfile, STRONG_PROFILE},
        {"profile", &searchProfile, DEFAULT_PROFILE},
        {"elo 1500", &strengthLevel, 1500},
        {"elo1200", &strengthLevel, 1200},
        {"elo 1500 7", &strengthLevel, 1500},
        {"elo 300", &strengthLevel, MIN_STRENGTH},
        {"elo 1800", &strengthLevel, 0},
        {"elo", &strengthLevel, 0},
        {"Elo 1500", &strengthLevel, 0},
    };
    for (const Case& c : cases) {
        // Called again by hand because each line must start from the reference values, not from
        // what the line before it set.
        SetUp();
        if (c.setting == &ponderMode)
            ponderMode = 1;
        testing::internal::CaptureStdout();
        // The result is 1 for ignored lines as well, so it does not tell whether a setting
        // changed.
        EXPECT_EQ(treatIniLine(c.line), 1) << c.line;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.line;
        EXPECT_EQ(*c.setting, c.after) << c.line;
    }
    // The starting value is already 1, so it is set to 0 first to make the effect of the line
    // visible.
    ponderMode = 0;
    treatIniLine("hard");
    EXPECT_EQ(ponderMode, 1);
    // An unknown profile is refused with one line and changes nothing.
    setSearchProfile(STRONG_PROFILE);
    testing::internal::CaptureStdout();
    treatIniLine("profile fastest");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: unknown search profile, ignored\n");
    EXPECT_EQ(searchProfile, STRONG_PROFILE);
    setSearchProfile(DEFAULT_PROFILE);
}

// The developer's switch picks the Strong profile's evaluation whichever key comes first; the
// Default profile never evaluates with the network. The network file's name is kept for the
// start-up to load.
TEST_F(IniFile, StrongEvalSwitchesTheStrongProfilesEvaluation) {
    // SetUp does not touch strongEvalNetwork, so the steps below finish with it switched back to
    // the network.
    treatIniLine("profile strong");
    EXPECT_TRUE(networkEvaluation);
    treatIniLine("strongeval hand");
    EXPECT_FALSE(networkEvaluation);
    testing::internal::CaptureStdout();
    treatIniLine("strongeval fast");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: unknown evaluation (hand or network), ignored\n");
    // The refused word leaves the earlier choice, hand, in force.
    EXPECT_FALSE(strongEvalNetwork);
    treatIniLine("profile default");
    treatIniLine("strongeval network");
    // Under the Default profile the choice is merely stored; it takes effect when the Strong
    // profile is chosen two lines further on.
    EXPECT_FALSE(networkEvaluation);
    treatIniLine("profile strong");
    EXPECT_TRUE(networkEvaluation);
    treatIniLine("evalfile  nets/second.nnue");
    EXPECT_STREQ(evalFileName, "nets/second.nnue");
    // SetUp does not clear this name, so it is emptied here for the tests that follow.
    evalFileName[0] = 0;
    setSearchProfile(DEFAULT_PROFILE);
}

// A technique turned off by the developer's key stays off whenever the Strong profile is
// chosen again, and never reaches the Default profile; a bad name or value changes nothing.
TEST_F(IniFile, StrongSwitchOverridesOneTechniqueOfTheStrongProfile) {
    treatIniLine("profile strong");
    // The technique's name is written in lower case on purpose: it must match deltaPruning all the
    // same.
    treatIniLine("strongswitch deltapruning off");
    EXPECT_FALSE(searchSwitches.deltaPruning);
    EXPECT_TRUE(searchSwitches.futilityPruning);
    treatIniLine("profile default");
    treatIniLine("profile strong");
    EXPECT_FALSE(searchSwitches.deltaPruning);
    // An unknown name, an unknown value, a missing value and a missing name share one warning.
    for (const char* bad : {"strongswitch noSuchThing off", "strongswitch deltaPruning maybe",
                            "strongswitch deltaPruning", "strongswitch"}) {
        testing::internal::CaptureStdout();
        treatIniLine(bad);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Warning: unknown search switch or value (on or off), ignored\n")
            << bad;
    }
    EXPECT_FALSE(searchSwitches.deltaPruning);
    treatIniLine("strongswitch deltaPruning on");
    EXPECT_TRUE(searchSwitches.deltaPruning);
    // SetUp does not touch strongSwitchSet either, so it is put back before another test chooses
    // the Strong profile.
    strongSwitchSet = SearchSwitches{};
    setSearchProfile(DEFAULT_PROFILE);
    EXPECT_FALSE(searchSwitches.deltaPruning);
}

// Blanks before the name are skipped and the name ends at the next blank. programPath goes in
// front, so mine.bk becomes C:\quon\mine.bk. A line without a name, or one with a capital in the
// key, keeps the old book.
TEST_F(IniFile, BookNameTakesTheProgramPathAndMustFit) {
    treatIniLine("book  openings.bk trailing");
    EXPECT_STREQ(bookState.fileName, "openings.bk");
    std::snprintf(programPath, FILE_NAME_SIZE, "C:\\quon\\");
    treatIniLine("bookmine.bk");
    EXPECT_STREQ(bookState.fileName, "C:\\quon\\mine.bk");
    treatIniLine("book");
    EXPECT_STREQ(bookState.fileName, "C:\\quon\\mine.bk");
    treatIniLine("Book other.bk");
    EXPECT_STREQ(bookState.fileName, "C:\\quon\\mine.bk");
    // With the 8 characters of the program path the name reaches 208. It is refused as a whole,
    // since a shortened name would point to a different file.
    std::string longLine = "book " + std::string(200, 'b');
    testing::internal::CaptureStdout();
    treatIniLine(longLine.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: book file name too long, ignored\n");
    EXPECT_STREQ(bookState.fileName, "C:\\quon\\mine.bk");
}

// The answer names the first word alone; the argument 3 is not repeated.
TEST_F(IniFile, UnknownCommandLinesGetTheDispatcherAnswer) {
    testing::internal::CaptureStdout();
    treatIniLine("endgame 3");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error (unknown command): endgame\n");
}

TEST_F(IniFile, FileIsReadLineByLineWithTheBufferLimit) {
    // Nothing of an overlong line counts, not even a key at its tail.
    std::string tail = "time 7";
    // 255 characters and the 6 of the tail make 261, too many for the buffer. If the rest were
    // taken as a line of its own, time 7 would set the search time to 7000; it must stay 15000,
    // and the lines before and after must still count.
    std::string longLine = std::string(255, '#') + tail;
    std::string output = readFrom("threshold 3\n" + longLine + "\ndepth 9\r\nmaxx\nselectivity 11");
    EXPECT_EQ(output, "Warning: command buffer full !! \n");
    EXPECT_EQ(bookState.bookThreshold, 3);
    EXPECT_EQ(searchLimits.searchTime, 15000);
    EXPECT_EQ(searchLimits.maxDepth, 9);
    // The last line has no line feed and still counts.
    EXPECT_EQ(bookState.bookSelectivity, 11);
    // Reading must leave the command buffer empty for the next user of it.
    EXPECT_EQ(commandLength, 0);
}

TEST_F(IniFile, ExactlyFullLineNeedsNoWarning) {
    // The 7 characters of the command and 248 blanks make 255, which still fits. The assertion
    // below guards this sum, as a shorter line would not test the limit.
    std::string line = "depth 4" + std::string(248, ' ');
    ASSERT_EQ(line.size(), 255u);
    EXPECT_EQ(readFrom(line + "\n"), "");
    EXPECT_EQ(searchLimits.maxDepth, 4);
}

TEST_F(IniFile, MissingFileIsReportedWithThePath) {
    std::snprintf(iniFileName, FILE_NAME_SIZE, "absent.ini");
    // The directory does not exist, so the warning can be checked for both the name and the path
    // that were tried.
    std::snprintf(programPath, FILE_NAME_SIZE, "/nonexistent/");
    testing::internal::CaptureStdout();
    readIniFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: ini file absent.ini not found!\npath is /nonexistent/\n\n");
    programPath[0] = 0;
}

TEST_F(IniFile, ArgumentsNameTheIniFileAndTheMemory) {
    // The last i= argument wins and its name ends at the blank, so the result is second.ini. The
    // unknown x=1 is passed over.
    const char* arguments[] = {"quon", "i=first.ini", "x=1", "i=second.ini more", "m=133"};
    readArguments(5, arguments);
    EXPECT_STREQ(iniFileName, "second.ini");
    EXPECT_EQ(memorySize, 133);
    setHashEntriesFromMegabytes(memorySize);
    // 133 less 5 is 128, and 128 * 65536 is 8388608; in the same way 261 gives 256 * 65536, or
    // 16777216.
    EXPECT_EQ(hashEntries, 8388608);
    setHashEntriesFromMegabytes(261);
    EXPECT_EQ(hashEntries, 16777216);

    // An i= without a name brings back the default file name and does not keep second.ini from the
    // call before.
    const char* none[] = {"quon", "i=", "m=", "m=junk"};
    memorySize = 0;
    readArguments(4, none);
    EXPECT_STREQ(iniFileName, "quonx.ini");
    EXPECT_EQ(memorySize, 0);

    // Unlike a book name, an overlong ini file name is cut to what the buffer holds, with room for
    // the terminator.
    std::string longName = "i=" + std::string(400, 'n');
    const char* overlong[] = {"quon", longName.c_str(), "m=99999999999"};
    readArguments(3, overlong);
    EXPECT_EQ(std::strlen(iniFileName), static_cast<size_t>(FILE_NAME_SIZE - 1));
    // The number is far beyond a 32-bit int, and the entry count must still come out positive, not
    // wrapped around.
    setHashEntriesFromMegabytes(memorySize);
    EXPECT_GT(hashEntries, 0);
}

// Only a backslash counts here, unlike in findDirectoryPart, so a path with forward slashes leaves
// programPath empty.
TEST_F(IniFile, ProgramPathEndsAtTheLastBackslash) {
    deriveProgramPath("C:\\games\\quon\\quon.exe");
    EXPECT_STREQ(programPath, "C:\\games\\quon\\");
    deriveProgramPath("/usr/local/bin/quon");
    EXPECT_STREQ(programPath, "");
    // The directory has 301 characters with its backslash and is cut to fill the buffer.
    // composePath then has no room for a file name and must return false, and with an empty
    // programPath it passes the name through unchanged.
    std::string deep = std::string(300, 'd') + "\\quon";
    deriveProgramPath(deep.c_str());
    EXPECT_EQ(std::strlen(programPath), static_cast<size_t>(FILE_NAME_SIZE - 1));
    char path[FILE_NAME_SIZE];
    EXPECT_FALSE(composePath("games.pgn", path));
    programPath[0] = 0;
    EXPECT_TRUE(composePath("games.pgn", path));
    EXPECT_STREQ(path, "games.pgn");
}
