#include "commands/dispatch.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "commands/console.h"
#include "commands/state.h"
#include "startup/state.h"

namespace {

struct RowCase {
    const char* line;
    int xboard;
    const char* keyword;   // the row that must take the line; nullptr for the user's move
    const char* arguments; // what its handler receives
};

const RowCase ROW_CASES[] = {
    {"moves", 0, "moves", ""},
    {"move e2e4", 0, "move", " e2e4"},
    {"movee2e4", 0, "move", "e2e4"},
    {"timeout 5", 0, "time", "out 5"},
    {"time 5", 1, "time", " 5"},
    {"d", 0, "d", ""},
    {"d ", 0, nullptr, "d "},
    {" d", 0, nullptr, " d"},
    {"D", 0, nullptr, "D"},
    {"dh", 1, "dh", ""},
    {"depth 7", 0, "depth", " 7"},
    {"depth 7", 1, nullptr, "depth 7"},
    {"quit", 1, "exit", ""},
    {"exit", 0, "exit", ""},
    {"help", 0, "help", ""},
    {"help", 1, nullptr, "help"},
    {"xboard", 1, nullptr, "xboard"},
    {"ping 7", 0, nullptr, "ping 7"},
    {"ping 7", 1, "ping", " 7"},
    {"?", 1, "?", ""},
    {"?", 0, nullptr, "?"},
    {"sdx", 1, "sd", "x"},
    {"start", 1, "st", "art"},
    {"st 5", 0, nullptr, "st 5"},
    {"r", 0, "r", ""},
    {"r", 1, nullptr, "r"},
    {"resignthreshold -700", 1, "resignthreshold", " -700"},
    {"result 1-0", 1, "result", " 1-0"},
    {"resume", 1, "resume", ""},
    {"hashsize 64", 0, "hashsize", " 64"},
    {"hashsizes", 0, "hashsize", "s"},
    {"bench x.fen", 1, "bench", " x.fen"},
    {"readfen a.fen 3", 0, "readfen", " a.fen 3"},
    {"setboard 8/8 w", 0, "setboard", " 8/8 w"},
    {"setup", 0, "setup", ""},
    {"setupx", 0, nullptr, "setupx"},
    {"accepted ping", 1, "accepted", " ping"},
    {"elo 1500", 0, "elo", " 1500"},
    {"elo 1500", 1, "elo", " 1500"},
    {"easy", 0, "easy", ""},
    {"option UCI_Elo=1500", 1, "option", " UCI_Elo=1500"},
    {"option UCI_Elo=1500", 0, nullptr, "option UCI_Elo=1500"},
    {"otim 100", 1, "otim", " 100"},
    {"e2e4", 1, nullptr, "e2e4"},
};

} // namespace

TEST(Dispatch, TableEndsWithTheRowThatTakesEveryLine) {
    EXPECT_EQ(COMMAND_ROWS, 63);
    EXPECT_EQ(COMMAND_TABLE[COMMAND_ROWS - 1].kind, ANY_LINE);
    for (int k = 0; k + 1 < COMMAND_ROWS; ++k)
        EXPECT_NE(COMMAND_TABLE[k].kind, ANY_LINE) << k;
}

TEST(Dispatch, FirstMatchingRowOfTheDialogueDecides) {
    for (const RowCase& c : ROW_CASES) {
        xboardMode = c.xboard;
        const char* arguments = nullptr;
        const CommandRow* row = findCommandRow(c.line, arguments);
        ASSERT_NE(row, nullptr) << c.line;
        if (c.keyword)
            EXPECT_STREQ(row->keyword, c.keyword) << c.line << " xboard " << c.xboard;
        else
            EXPECT_EQ(row->kind, ANY_LINE) << c.line << " xboard " << c.xboard;
        EXPECT_STREQ(arguments, c.arguments) << c.line;
    }
    xboardMode = 0;
}

TEST(Dispatch, EveryLineLeavesTheBufferEmpty) {
    commandLength = 17;
    EXPECT_EQ(executeCommand(""), 1);
    EXPECT_EQ(commandLength, 0);
    commandLength = 3;
    EXPECT_EQ(executeCommand("easy"), 1);
    EXPECT_EQ(commandLength, 0);
    executeCommand("hard");
}

TEST(Dispatch, QuitAndExitEndTheProcessWithStatusZero) {
    EXPECT_EXIT(executeCommand("quit"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(executeCommand("exit"), testing::ExitedWithCode(0), "");
}
