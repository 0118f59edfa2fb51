#include "commands/options.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "board/state.h"
#include "book/bookFile.h"
#include "book/state.h"
#include "commands/state.h"
#include "commands/uci.h"
#include "commandsFixture.h"
#include "eval/pawnHash.h"
#include "notation/state.h"
#include "search/state.h"
#include "search/strength.h"

namespace {

// The options as both interfaces set them: "setoption name N value V" in the UCI dialogue and
// "option N=V" in the xboard dialogue, each from the settings of a fresh program.
class Options : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        restart();
        char pattern[] = "/tmp/quonOptionsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        std::ifstream from(QUON_TEST_DATA "/book/small.bk", std::ios::binary);
        std::ofstream(book(), std::ios::binary) << from.rdbuf();
    }

    void TearDown() override {
        restart();
        if (bookState.file != nullptr)
            std::fclose(bookState.file);
        bookState.file = nullptr;
        std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", DEFAULT_BOOK_NAME);
        bookLocation[0] = 0;
        bookAvailable = false;
        std::remove(book().c_str());
        rmdir(scratch.c_str());
    }

    std::string book() const { return scratch + "/small.bk"; }

    static void restart() {
        resetSettings();
        searchLimits.uciMode = 0;
        bookState.bookThreshold = 5;
        bookState.bookSelectivity = 50;
        ownBook = true;
        multiPv = 1;
        moveOverhead = 30;
        uciPonderOption = 0;
    }

    static std::string runUci(const std::string& name, const std::string& value) {
        searchLimits.uciMode = 1;
        errorLinePrefix = UCI_INFO_PREFIX;
        testing::internal::CaptureStdout();
        handleUciLine("setoption name " + name + " value " + value);
        return testing::internal::GetCapturedStdout();
    }

    static std::string runXboard(const std::string& name, const std::string& value) {
        searchLimits.xboardMode = 1;
        return run(("option " + name + "=" + value).c_str());
    }

    std::string scratch;
};

// A value is taken in the dialogue's own form, and refused alike in both when it lies outside
// the range the declaration shows or is no value of the option's kind; an option one dialogue
// does not offer is unknown there.
struct OptionCase {
    const char* name;
    const char* uciValue;    // nullptr: UCI does not offer the option
    const char* xboardValue; // nullptr: xboard does not offer it
    bool accepted;
    int (*setting)();
    int expected; // the setting afterwards: the new value, or the fresh one when refused
};

// One character more than a book name may have.
const std::string LONG_NAME_TEXT(BOOK_NAME_SIZE, 'x');
const char* const LONG_NAME = LONG_NAME_TEXT.c_str();

const OptionCase OPTION_CASES[] = {
    {"Book Threshold", "0", "0", true, [] { return bookState.bookThreshold; }, 0},
    {"Book Threshold", "100", "100", true, [] { return bookState.bookThreshold; }, 100},
    {"Book Threshold", "101", "101", false, [] { return bookState.bookThreshold; }, 5},
    {"Book Threshold", "-1", "-1", false, [] { return bookState.bookThreshold; }, 5},
    {"Book Threshold", "many", "many", false, [] { return bookState.bookThreshold; }, 5},
    {"Book Threshold", "7x", "7x", false, [] { return bookState.bookThreshold; }, 5},
    {"Book Threshold", "", "", false, [] { return bookState.bookThreshold; }, 5},
    {"Book Threshold", "99999999999", "99999999999", false, [] { return bookState.bookThreshold; },
     5},
    {"Book Selectivity", "150", "150", false, [] { return bookState.bookSelectivity; }, 50},
    {"Book Selectivity", "80", "80", true, [] { return bookState.bookSelectivity; }, 80},
    {"MultiPV", "16", "16", true, [] { return multiPv; }, 16},
    {"MultiPV", "17", "17", false, [] { return multiPv; }, 1},
    {"MultiPV", "0", "0", false, [] { return multiPv; }, 1},
    {"UCI_Elo", "800", "800", true, [] { return strengthElo; }, 800},
    {"UCI_Elo", "799", "799", false, [] { return strengthElo; }, FULL_STRENGTH},
    {"UCI_Elo", "1801", "1801", false, [] { return strengthElo; }, FULL_STRENGTH},
    {"OwnBook", "false", "0", true, [] { return ownBook ? 1 : 0; }, 0},
    {"OwnBook", "maybe", "2", false, [] { return ownBook ? 1 : 0; }, 1},
    {"OwnBook", "0", "false", false, [] { return ownBook ? 1 : 0; }, 1},
    {"UCI_LimitStrength", "TRUE", "1", true, [] { return strengthLimited; }, 1},
    {"UCI_LimitStrength", "yes", "-1", false, [] { return strengthLimited; }, 0},
    {"Search Profile", "strong", "strong", true, [] { return searchProfile; }, STRONG_PROFILE},
    {"Search Profile", "Fastest", "Fastest", false, [] { return searchProfile; }, DEFAULT_PROFILE},
    {"BookFile", "", "", false, [] { return bookState.fileName[0] == 'b' ? 1 : 0; }, 1},
    {"BookFile", LONG_NAME, LONG_NAME, false, [] { return bookState.fileName[0] == 'b' ? 1 : 0; },
     1},
    {"Move Overhead", "5000", nullptr, true, [] { return moveOverhead; }, 5000},
    {"Move Overhead", "5001", nullptr, false, [] { return moveOverhead; }, 30},
    {"Ponder", "true", nullptr, true, [] { return uciPonderOption; }, 1},
    {"Resign Threshold", nullptr, "-600", true, [] { return resignThreshold; }, -600},
    {"Resign Threshold", nullptr, "-599", false, [] { return resignThreshold; }, -99999},
    {"Resign Threshold", nullptr, "-100000", false, [] { return resignThreshold; }, -99999},
};

} // namespace

TEST_F(Options, BothDialoguesAcceptAndRefuseAValueAlike) {
    for (const OptionCase& c : OPTION_CASES) {
        for (OptionDialogue dialogue : {UCI_OPTIONS, XBOARD_OPTIONS}) {
            const bool uci = dialogue == UCI_OPTIONS;
            const char* value = uci ? c.uciValue : c.xboardValue;
            const bool offered = value != nullptr;
            if (!offered)
                value = uci ? c.xboardValue : c.uciValue;
            const std::string label = std::string(uci ? "uci " : "xboard ") + c.name + "=" + value;
            restart();
            const int fresh = c.setting();
            const std::string shown = uci ? runUci(c.name, value) : runXboard(c.name, value);
            if (offered && c.accepted) {
                EXPECT_EQ(shown, "") << label;
            } else {
                const char* start = !offered ? (uci ? "info string no such option: "
                                                    : "Error (unknown option): option ")
                                    : uci    ? "info string bad value for "
                                             : "Error (bad option value): option ";
                EXPECT_EQ(shown.rfind(start + std::string(c.name), 0), 0u)
                    << label << ": " << shown;
                EXPECT_EQ(shown.find('\n'), shown.size() - 1) << label << ": " << shown;
            }
            EXPECT_EQ(c.setting(), offered ? c.expected : fresh) << label;
        }
    }
}

// BookFile opens the named book in both dialogues alike: the name as given (not a book that the
// start-up found elsewhere), and both hash tables emptied, since they hold signatures of the
// keys before. UCI reports the outcome in one info line and hides the book's own lines.
TEST_F(Options, BookFileOpensTheNamedBookAndEmptiesBothTables) {
    const std::string missing = scratch + "/missing.bk";
    struct Case {
        OptionDialogue dialogue;
        std::string name;
        bool opens;
        std::string shown;
    } cases[] = {
        {UCI_OPTIONS, book(), true, "info string book " + book() + " opened\n"},
        {UCI_OPTIONS, missing, false, "info string book " + missing + " not opened\n"},
        {XBOARD_OPTIONS, book(), true, "Opening book: " + book() + "\n(8 KB)\n"},
        {XBOARD_OPTIONS, missing, false, "warning: opening book (" + missing + ") not found\n"},
    };
    for (const Case& c : cases) {
        restart();
        // A book found beside the program at start-up, which the option's name replaces.
        std::snprintf(bookLocation, BOOK_PATH_SIZE, "%s", book().c_str());
        PawnEntry* pawns = pawnSlot(12345);
        ASSERT_NE(pawns, nullptr);
        pawns->signature = 12345;
        HashSlot& slot = currentHashSlot();
        storeHash(10, Move{0}, 4, EXACT);
        ASSERT_NE(readHashSlot(slot).signature, 0u);
        std::string shown =
            c.dialogue == UCI_OPTIONS ? runUci("BookFile", c.name) : runXboard("BookFile", c.name);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(bookAvailable, c.opens) << c.name;
        EXPECT_EQ(std::string(bookFileInUse()), c.name);
        EXPECT_EQ(pawns->signature, 0u) << c.name;
        EXPECT_EQ(readHashSlot(slot).signature, 0u) << c.name;
    }
}

TEST_F(Options, QuietBookOpenPrintsNothing) {
    for (const std::string& name : {book(), scratch + "/missing.bk"}) {
        testing::internal::CaptureStdout();
        bool opened = openBookFile(name.c_str(), true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
        EXPECT_EQ(opened, name == book());
    }
}
