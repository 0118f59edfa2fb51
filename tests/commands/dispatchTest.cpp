#include "commands/dispatch.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "commands/console.h"
#include "commands/state.h"
#include "notation/sanNotation.h"
#include "search/state.h"
#include "startup/init.h"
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
    {"uci", 0, "uci", ""},
    {"uci", 1, nullptr, "uci"},
    {"ucinewgame", 0, nullptr, "ucinewgame"},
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
    {"quit", 1, "quit", ""},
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
    {"profile strong", 0, "profile", " strong"},
    {"profile strong", 1, nullptr, "profile strong"},
    {"option Search Profile=Strong", 1, "option", " Search Profile=Strong"},
    {"option Search Profile=Strong", 0, nullptr, "option Search Profile=Strong"},
    {"elo 1500", 0, "elo", " 1500"},
    {"elo 1500", 1, "elo", " 1500"},
    {"easy", 0, "easy", ""},
    {"option UCI_Elo=1500", 1, "option", " UCI_Elo=1500"},
    {"option UCI_Elo=1500", 0, nullptr, "option UCI_Elo=1500"},
    {"otim 100", 1, "otim", " 100"},
    {"e2e4", 1, nullptr, "e2e4"},
    {"save games.pgn", 0, "save", " games.pgn"},
    {"savegame.pgn", 0, "save", "game.pgn"},
    {"save games.pgn", 1, nullptr, "save games.pgn"},
    {"sd 5", 0, nullptr, "sd 5"},
};

} // namespace

TEST(Dispatch, TableEndsWithTheRowThatTakesEveryLine) {
    EXPECT_EQ(COMMAND_ROWS, 71);
    EXPECT_EQ(COMMAND_TABLE[COMMAND_ROWS - 1].kind, ANY_LINE);
    for (int k = 0; k + 1 < COMMAND_ROWS; ++k)
        EXPECT_NE(COMMAND_TABLE[k].kind, ANY_LINE) << k;
}

TEST(Dispatch, FirstMatchingRowOfTheDialogueDecides) {
    for (const RowCase& c : ROW_CASES) {
        searchLimits.xboardMode = c.xboard;
        const char* arguments = nullptr;
        const CommandRow* row = findCommandRow(c.line, arguments);
        ASSERT_NE(row, nullptr) << c.line;
        if (c.keyword)
            EXPECT_STREQ(row->keyword, c.keyword) << c.line << " xboard " << c.xboard;
        else
            EXPECT_EQ(row->kind, ANY_LINE) << c.line << " xboard " << c.xboard;
        EXPECT_STREQ(arguments, c.arguments) << c.line;
    }
    searchLimits.xboardMode = 0;
}

// Words in standard notation reach the user's move in both dialogues: no keyword, exact or
// prefix, takes one of them. Every legal move of a walk through several positions is written
// in standard, long algebraic and digit-castling form, with and without its check mark.
TEST(Dispatch, NoMoveInStandardNotationIsTakenByAKeyword) {
    initialiseTables();
    const char* const positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/1P4P1/8/3pP3/8/1N3N2/1p4p1/R3K2R b KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    int words = 0;
    for (const char* fen : positions) {
        newGame();
        ASSERT_TRUE(setupFromFenRecord(fen)) << fen;
        for (int ply = 0; ply < 16; ++ply) {
            MoveList legal;
            generateLegalMoves(legal);
            if (legal.empty())
                break;
            for (int k = 0; k < legal.size(); ++k) {
                char san[STANDARD_SAN_SIZE];
                writeStandardSan(legal, k, san);
                std::string plain(san, std::strcspn(san, "+#"));
                Move move = legal[k];
                std::string longForm =
                    (plain[0] >= 'B' && plain[0] <= 'R' ? plain.substr(0, 1) : std::string()) +
                    static_cast<char>('a' + move.from() % 8) +
                    static_cast<char>('1' + move.from() / 8) + "-" +
                    static_cast<char>('a' + move.to() % 8) + static_cast<char>('1' + move.to() / 8);
                std::string digits = plain == "O-O" ? "0-0" : plain == "O-O-O" ? "0-0-0" : plain;
                for (const std::string& word : {std::string(san), plain, longForm, digits})
                    for (int dialogue = 0; dialogue < 2; ++dialogue) {
                        searchLimits.xboardMode = dialogue;
                        const char* arguments = nullptr;
                        const CommandRow* row = findCommandRow(word.c_str(), arguments);
                        ASSERT_NE(row, nullptr) << word;
                        EXPECT_EQ(row->kind, ANY_LINE) << word << " is taken by " << row->keyword
                                                       << " in dialogue " << dialogue;
                        ++words;
                    }
            }
            makeMove(legal, (ply * 5 + 1) % legal.size());
        }
    }
    searchLimits.xboardMode = 0;
    EXPECT_GT(words, 4000);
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
