/*
 * Checks the playing strength setting by the elo command, xboard option lines, UCI setoption lines
 * and direct calls of setStrength. A line goes in, and the tests read back the printed text and
 * the shared globals strengthLevel, strengthNodeBudget, strengthMargin and strengthTimePercent.
 * Level 0 stands for the full strength, which the top of the scale, 1800, also gives. As these
 * settings are global, the fixture resets them before and after each test.
 */
#include "commands/strengthSetting.h"

#include <gtest/gtest.h>
#include <string>

#include "commands/dispatch.h"
#include "commands/state.h"
#include "commands/uci.h"
#include "search/state.h"
#include "search/strength.h"

namespace {

class StrengthSetting : public testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }

    // GoogleTest allows one open stdout capture at a time, so a test must fetch its own capture
    // before it calls this.
    static std::string run(const char* line) {
        testing::internal::CaptureStdout();
        executeCommand(line);
        return testing::internal::GetCapturedStdout();
    }
};

struct LevelCase {
    const char* line;
    int level; // strengthLevel afterwards, from the full strength
};

} // namespace

TEST_F(StrengthSetting, EloCommandSetsTheLevelLimitedToTheScale) {
    // The scale is closed at the bottom and open at the top: 799 and -5 are raised to
    // MIN_STRENGTH, 1799 stays, 1800 and beyond become 0. A second number is the seed and leaves
    // the level alone, and the number may follow the word without a space.
    const LevelCase cases[] = {
        {"elo 1500", 1500},       {"elo 800", 800},   {"elo 799", MIN_STRENGTH},
        {"elo -5", MIN_STRENGTH}, {"elo 1799", 1799}, {"elo 1800", 0},
        {"elo 99999999999", 0},   {"elo", 0},         {"elo x", 0},
        {"elo 1500 42", 1500},    {"elo1700", 1700},
    };
    for (const LevelCase& c : cases) {
        resetSettings();
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(strengthLevel, c.level) << c.line;
    }
    // The loop above starts each case from 0, so it cannot tell an ignored line from one that sets
    // 0. Starting from 1500 can: a bare "elo" keeps the level, while 3000 takes it back to 0.
    run("elo 1500");
    run("elo");
    EXPECT_EQ(strengthLevel, 1500);
    run("elo 3000");
    EXPECT_EQ(strengthLevel, 0);
    EXPECT_EQ(strengthNodeBudget, 0);
    EXPECT_EQ(strengthMargin, 0);
    EXPECT_EQ(strengthTimePercent, 100);
}

TEST_F(StrengthSetting, WeakerLevelsSearchLessAndChooseMoreFreely) {
    // The ratings tried are 1750, 1550, 1350, 1150 and 950. A budget of 0 marks the first round,
    // which has no stronger level to be compared with, so the starting margin and percent are
    // never compared.
    int budget = 0;
    int margin = 1 << 20;
    int percent = 0;
    for (int rating = 1750; rating >= MIN_STRENGTH; rating -= 200) {
        setStrength(rating);
        if (budget != 0) {
            EXPECT_LT(strengthNodeBudget, budget) << rating;
            EXPECT_GT(strengthMargin, margin) << rating;
            EXPECT_LT(strengthTimePercent, percent) << rating;
        }
        // From the middle of the scale on, well below a minor piece.
        if (rating >= 1300) {
            EXPECT_LT(strengthMargin, 200) << rating;
        }
        EXPECT_GT(strengthNodeBudget, 0) << rating;
        budget = strengthNodeBudget;
        margin = strengthMargin;
        percent = strengthTimePercent;
    }
}

TEST_F(StrengthSetting, SeedRestartsTheLevelsOwnStream) {
    run("elo 1500 42");
    uint64_t first = nextStrengthRandom();
    uint64_t second = nextStrengthRandom();
    EXPECT_NE(first, second);
    // The same seed under another level must give the same first number: the stream depends on the
    // seed, not on the rating.
    run("elo 1200 42");
    EXPECT_EQ(nextStrengthRandom(), first);
    run("elo 1200 43");
    EXPECT_NE(nextStrengthRandom(), first);
}

TEST_F(StrengthSetting, XboardOptionsFollowTheUciPair) {
    searchLimits.xboardMode = 1;
    EXPECT_EQ(run("option UCI_Elo=1500"), "");
    EXPECT_EQ(strengthLevel, 0) << "the rating counts only while the limit is on";
    run("option UCI_LimitStrength=1");
    EXPECT_EQ(strengthLevel, 1500);
    run("option UCI_Elo=800");
    EXPECT_EQ(strengthLevel, MIN_STRENGTH);
    run("option UCI_Elo=1700");
    EXPECT_EQ(strengthLevel, 1700);
    // Refused with the dialogue's one error line, and nothing changes.
    const char* refused[] = {"option UCI_Elo",       "option UCI_Elo=",
                             "option UCI_Elo=x",     "option UCI_Elo=100",
                             "option UCI_Elo=2600",  "option UCI_LimitStrength=2",
                             "option UCI_Elox=1000", "option UCI_El=1000",
                             "option uci_elo=1000",  "option UCI_LimitStrength=yes"};
    for (const char* line : refused) {
        std::string answer = run(line);
        EXPECT_EQ(answer.rfind("Error (", 0), 0u) << line;
        // The first newline is also the last character, so the answer is exactly one line.
        EXPECT_EQ(answer.find('\n'), answer.size() - 1) << line;
        EXPECT_EQ(strengthLevel, 1700) << line;
    }
    run("option UCI_LimitStrength=0");
    EXPECT_EQ(strengthLevel, 0);
    run("option UCI_Elo=1800");
    run("option UCI_LimitStrength=1");
    EXPECT_EQ(strengthLevel, 0) << "the top of the scale is the full strength";
}

TEST_F(StrengthSetting, FeaturesShowTheValuesInEffect) {
    searchLimits.xboardMode = 1;
    std::string off = run("protover 2");
    EXPECT_NE(off.find("feature option=\"UCI_LimitStrength -check 0\"\n"
                       "feature option=\"UCI_Elo -spin 1800 800 1800\"\n"
                       "feature done=1\n"),
              std::string::npos);
    // The elo command moves both options of the pair: the check turns to 1 and the spin shows
    // 1300.
    run("elo 1300");
    std::string on = run("protover 2");
    EXPECT_NE(on.find("feature option=\"UCI_LimitStrength -check 1\"\n"
                      "feature option=\"UCI_Elo -spin 1300 800 1800\"\n"
                      "feature done=1\n"),
              std::string::npos);
}

TEST_F(StrengthSetting, StartupLineNamesTheLevelOnlyWhenSet) {
    testing::internal::CaptureStdout();
    printStrengthStartupLine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    run("elo 1650");
    testing::internal::CaptureStdout();
    printStrengthStartupLine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Playing strength = 1650 Elo\n");
}

TEST_F(StrengthSetting, UciOptionsFollowTheirPair) {
    searchLimits.uciMode = 1;
    // This capture stays open over several lines, so they go straight to handleUciLine; run would
    // open a second one.
    testing::internal::CaptureStdout();
    handleUciLine("setoption name UCI_Elo value 1400");
    EXPECT_EQ(strengthLevel, 0) << "the rating counts only while the limit is on";
    handleUciLine("setoption name UCI_LimitStrength value true");
    EXPECT_EQ(strengthLevel, 1400);
    handleUciLine("setoption name UCI_Elo value 1650");
    EXPECT_EQ(strengthLevel, 1650);
    std::string quiet = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quiet, "");
    // Values outside the declared range, or no check value, are refused and change nothing.
    for (const char* line : {"setoption name UCI_Elo value 700", "setoption name UCI_Elo value x",
                             "setoption name UCI_LimitStrength value maybe"}) {
        testing::internal::CaptureStdout();
        handleUciLine(line);
        EXPECT_NE(testing::internal::GetCapturedStdout(), "") << line;
        EXPECT_EQ(strengthLevel, 1650) << line;
    }
    testing::internal::CaptureStdout();
    handleUciLine("setoption name UCI_LimitStrength value false");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(strengthLevel, 0);
    searchLimits.uciMode = 0;
}
