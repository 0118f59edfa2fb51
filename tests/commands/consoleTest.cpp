#include "commands/console.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "commandsFixture.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

namespace {

class Console : public CommandsTest {
  protected:
    // Plays the lines as a console user types them and expects no answer.
    static void play(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            EXPECT_EQ(run(line), "") << line;
    }
};

struct SettingCase {
    const char* line;
    int* setting;
    int before;
    int after;
};

} // namespace

TEST_F(Console, NumericSettingsAreLimitedAndKeptWhenUnreadable) {
    const SettingCase cases[] = {
        {"depth 6", &maxDepth, 32, 6},
        {"depth 100", &maxDepth, 32, 64},
        {"depth 0", &maxDepth, 32, 1},
        {"depth -5", &maxDepth, 32, 1},
        {"depth", &maxDepth, 32, 32},
        {"depthx", &maxDepth, 32, 32},
        {"depth 99999999999", &maxDepth, 32, 64},
        {"time 10", &searchTime, 15000, 10000},
        {"time 0", &searchTime, 15000, 0},
        {"time -3", &searchTime, 15000, 0},
        {"time 99999999999", &searchTime, 15000, INT_MAX / 1000 * 1000},
        {"timeout 5", &searchTime, 15000, 15000},
        {"time", &searchTime, 15000, 15000},
        {"resignthreshold -800", &resignThreshold, -99999, -800},
        {"resignthreshold -599", &resignThreshold, -99999, -600},
        {"resignthreshold -300", &resignThreshold, -99999, -600},
        {"resignthreshold 300", &resignThreshold, -99999, -600},
        {"resignthreshold -99999999999", &resignThreshold, -99999, INT_MIN},
        {"resignthreshold", &resignThreshold, -99999, -99999},
        {"easy", &ponderMode, 1, 0},
        {"hard", &ponderMode, 0, 1},
        {"easy\r", &ponderMode, 1, 1},
        {"nopost", &postMode, 1, 0},
        {"post", &postMode, 0, 1},
        {"dh", &showStatistics, 0, 1},
        {"dh", &showStatistics, 1, 0},
        {"ds", &showSignatures, 0, 1},
        {"r", &board.boardRotated, 0, 1},
        {"r", &board.boardRotated, 1, 0},
    };
    for (const SettingCase& c : cases) {
        *c.setting = c.before;
        testing::internal::CaptureStdout();
        executeCommand(c.line);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(*c.setting, c.after) << c.line;
        if (std::string(c.line) != "easy\r") {
            EXPECT_EQ(output, "") << c.line;
        }
    }
}

TEST_F(Console, HashSizeIsLimitedAndReported) {
    EXPECT_EQ(run("hashsize 0"), "hashtable resized to 1 MB\n");
    EXPECT_EQ(hashEntries, 65536);
    EXPECT_EQ(run("hashsize -3"), "hashtable resized to 1 MB\n");
    EXPECT_EQ(run("hashsize 3"), "hashtable resized to 3 MB\n");
    EXPECT_EQ(hashEntries, 3 * 65536);
    EXPECT_EQ(run("hashsize"), "");
    EXPECT_EQ(run("hashsize many"), "");
    EXPECT_EQ(hashEntries, 3 * 65536);
    EXPECT_EQ(run("hashsize 99999999999"), "hashtable resized to 512 MB\n");
    EXPECT_EQ(hashEntries, 512 * 65536);
    run("hashsize 1");
}

TEST_F(Console, SideCommandsToggleTheSignatureOnlyWhenTheSideChanges) {
    uint64_t start = board.signature;
    play({"white"});
    EXPECT_EQ(board.signature, start);
    EXPECT_EQ(board.sideToMove, WHITE_SIDE);
    play({"black"});
    EXPECT_EQ(board.sideToMove, BLACK_SIDE);
    EXPECT_EQ(board.signature, start ^ sideKey);
    play({"black", "white"});
    EXPECT_EQ(board.sideToMove, WHITE_SIDE);
    EXPECT_EQ(board.signature, start);
}

TEST_F(Console, UserMovesArePlayedSilentlyAndTakenBack) {
    uint64_t start = board.signature;
    play({"e2e4", "move e7e5",
          "move \xff"
          "2e4",
          "moveg1f3"});
    EXPECT_EQ(gameHistory.size(), 3);
    EXPECT_EQ(board.sideToMove, BLACK_SIDE);
    EXPECT_EQ(run("game"), " 1. e4 e5\n 3. Nf3 \n");
    play({"undo"});
    EXPECT_EQ(gameHistory.size(), 2);
    play({"remove"});
    EXPECT_EQ(gameHistory.size(), 0);
    EXPECT_EQ(board.signature, start);
    play({"undo", "remove", "e2e4", "remove"});
    EXPECT_EQ(gameHistory.size(), 1);
    EXPECT_EQ(board.squares[28], WHITE_PAWN);
}

TEST_F(Console, WordsThatAreNoMovesAreAnsweredWithTheFirstWord) {
    EXPECT_EQ(run("e2e5 now"), "Error (unknown command): e2e5\n");
    EXPECT_EQ(run("   "), "Error (unknown command): \n");
    EXPECT_EQ(run("d\r"), "Error (unknown command): d\n");
    EXPECT_EQ(run("e2e4\r"), "");
    EXPECT_EQ(board.squares[28], WHITE_PAWN);
    EXPECT_EQ(run("move e2e4"), "");
    EXPECT_EQ(run("move"), "");
    EXPECT_EQ(gameHistory.size(), 1);
    std::string longWord(300, 'x');
    std::string answer = run(longWord.c_str());
    EXPECT_EQ(answer.rfind("Error (unknown command): xxx", 0), 0u);
    EXPECT_EQ(answer.back(), '\n');
}

TEST_F(Console, MovesListsCapturesThenNonCaptures) {
    std::string text = run("moves");
    ASSERT_EQ(text.rfind("captures:\nnon-captures:\n1:", 0), 0u);
    EXPECT_NE(text.find("\n20:"), std::string::npos);
    EXPECT_EQ(text.find("\n21:"), std::string::npos);
    play({"e2e4", "d7d5"});
    text = run("moves");
    EXPECT_EQ(text.rfind("captures:\n1:exd5\nnon-captures:\n", 0), 0u);
}

TEST_F(Console, NewGameKeepsTheSettingsAndRestoresTheBoard) {
    play({"depth 5", "r", "e2e4", "new"});
    EXPECT_EQ(maxDepth, 5);
    EXPECT_EQ(board.boardRotated, 0);
    EXPECT_EQ(gameHistory.size(), 0);
    EXPECT_EQ(computerSide, 0);
}

TEST_F(Console, XboardSwitchesTheDialogueForGood) {
    EXPECT_EQ(run("xboard"), "switching to xboard mode\n");
    EXPECT_EQ(xboardMode, 1);
    EXPECT_EQ(postMode, 0);
    EXPECT_EQ(computerSide, 2);
    EXPECT_EQ(run("help"), "Error (unknown command): help\n");
    EXPECT_EQ(run("xboard"), "Error (unknown command): xboard\n");
    run("new");
    EXPECT_EQ(computerSide, 1);
    run("force");
    run("e2e4");
    run("undo");
    EXPECT_EQ(computerSide, 2);
    EXPECT_EQ(gameHistory.size(), 0);
}

TEST_F(Console, HelpTextKeepsItsColumns) {
    std::string text = run("help");
    ASSERT_EQ(text.rfind("help:\n", 0), 0u);
    int lines = 0;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        ++lines;
        if (lines == 1)
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            EXPECT_EQ(line.find_first_not_of(' '), 22u) << line;
        else
            EXPECT_EQ(colon, 20u) << line;
    }
    EXPECT_EQ(lines, 38);
    EXPECT_NE(text.find("cc                  : play computer-to-computer \n"), std::string::npos);
    EXPECT_NE(text.find("xboard              : switch to xboard mode\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind("\n", text.size() - 2) + 1, 5), "elo n");
}

TEST_F(Console, BookMenuNeedsAnOpenBook) {
    EXPECT_EQ(run("book"), "Error: there is no opening book\n");
}

// Address-space limits and the sanitizers' shadow memory do not mix.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(Console, TableThatCannotBeAllocatedShrinksWithOneLine) {
    EXPECT_EXIT(
        {
            long pages = 0;
            FILE* statm = std::fopen("/proc/self/statm", "r");
            if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
                std::exit(2);
            std::fclose(statm);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * 4096 + 200 * 1048576ULL;
            setrlimit(RLIMIT_AS, &limit);
            std::string text = run("hashsize 512");
            std::fputs(text.c_str(), stderr);
            std::exit(hashEntries > 0 && hashEntries < 512 * 65536 ? 0 : 3);
        },
        testing::ExitedWithCode(0),
        "Warning: not enough memory for the transposition table, using [0-9]+ MB\n"
        "hashtable resized to [0-9]+ MB\n");
}
#endif
