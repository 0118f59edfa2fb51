/*
 * Checks which command row takes a typed line, that a word in move notation always falls through
 * to the user's move, and that four ways of entering a FEN agree on what they accept. The lookup
 * tests call findCommandRow directly after setting searchLimits.xboardMode, while the later ones
 * go through executeCommand, the fixture's run or handleUciLine. Mode, board and game history are
 * globals, so a test sets the mode before it looks a line up, and the tests that switch dialogues
 * put it back to 0.
 */
#include "commands/dispatch.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "commands/console.h"
#include "commands/state.h"
#include "commands/uci.h"
#include "commandsFixture.h"
#include "notation/sanNotation.h"
#include "search/state.h"
#include "startup/init.h"
#include "startup/state.h"

namespace {

// One line as typed, the dialogue it is typed in and the row expected to win.
struct RowCase {
    const char* line;
    // 0 for the console dialogue, 1 for xboard; it is copied into searchLimits.xboardMode before
    // the lookup.
    int xboard;
    const char* keyword;   // the row that must take the line; nullptr for the user's move
    const char* arguments; // what its handler receives
};

// Several lines appear once per dialogue because a row may belong to one of them: "depth 7" is a
// command in the console but a move attempt under xboard. A prefix row needs no blank after its
// keyword and hands on the rest untouched, so "timeout 5" gives "time" with "out 5". An exact row
// tolerates nothing extra, so "d " and "setupx" fall through, and the last row then receives the
// whole line.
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
    // The count is pinned, so adding or removing a row means changing this number too.
    EXPECT_EQ(COMMAND_ROWS, 71);
    EXPECT_EQ(COMMAND_TABLE[COMMAND_ROWS - 1].kind, ANY_LINE);
    // The first match decides, so a row placed behind an ANY_LINE row could not be reached; the
    // loop stops one short of the end to leave out the last row itself.
    for (int k = 0; k + 1 < COMMAND_ROWS; ++k)
        EXPECT_NE(COMMAND_TABLE[k].kind, ANY_LINE) << k;
}

TEST(Dispatch, FirstMatchingRowOfTheDialogueDecides) {
    for (const RowCase& c : ROW_CASES) {
        // The mode must be set before the lookup, since the same text can belong to different rows
        // in the two dialogues.
        searchLimits.xboardMode = c.xboard;
        const char* arguments = nullptr;
        const CommandRow* row = findCommandRow(c.line, arguments);
        ASSERT_NE(row, nullptr) << c.line;
        // A null keyword stands for the user's move, which is recognised by the row's kind instead
        // of its text.
        if (c.keyword)
            EXPECT_STREQ(row->keyword, c.keyword) << c.line << " xboard " << c.xboard;
        else
            EXPECT_EQ(row->kind, ANY_LINE) << c.line << " xboard " << c.xboard;
        // The remainder is compared with its leading blank: "move e2e4" must yield " e2e4", while
        // "movee2e4" yields "e2e4".
        EXPECT_STREQ(arguments, c.arguments) << c.line;
    }
    // No fixture stands behind this test, so it returns the shared mode to the console itself.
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
        // At most 16 plies are walked from each position, fewer if the game ends first.
        for (int ply = 0; ply < 16; ++ply) {
            MoveList legal;
            generateLegalMoves(legal);
            // Mate or stalemate ends the walk; going on would also take a remainder by zero when
            // the next move is picked.
            if (legal.empty())
                break;
            for (int k = 0; k < legal.size(); ++k) {
                char san[STANDARD_SAN_SIZE];
                writeStandardSan(legal, k, san);
                // Cuts at the first check or mate mark, so "Qh5+" becomes "Qh5"; without a mark
                // strcspn returns the full length and the word stays whole.
                std::string plain(san, std::strcspn(san, "+#"));
                Move move = legal[k];
                // Squares count from a1 = 0 along the ranks, so the file is the remainder by 8 and
                // the rank the quotient. A knight going from 6 to 21 gives "Ng1-f3". Pawn moves
                // start with a lowercase file letter, which lies outside 'B' to 'R', so they get
                // no piece letter: 12 to 28 is "e2-e4". A promotion piece is not written.
                std::string longForm =
                    (plain[0] >= 'B' && plain[0] <= 'R' ? plain.substr(0, 1) : std::string()) +
                    static_cast<char>('a' + move.from() % 8) +
                    static_cast<char>('1' + move.from() / 8) + "-" +
                    static_cast<char>('a' + move.to() % 8) + static_cast<char>('1' + move.to() / 8);
                // For moves other than castling this merely repeats the plain form, which is still
                // looked up and counted.
                std::string digits = plain == "O-O" ? "0-0" : plain == "O-O-O" ? "0-0-0" : plain;
                for (const std::string& word : {std::string(san), plain, longForm, digits})
                    for (int dialogue = 0; dialogue < 2; ++dialogue) {
                        searchLimits.xboardMode = dialogue;
                        const char* arguments = nullptr;
                        const CommandRow* row = findCommandRow(word.c_str(), arguments);
                        ASSERT_NE(row, nullptr) << word;
                        // The keyword is streamed only on failure, and then it names the row that
                        // wrongly took the word.
                        EXPECT_EQ(row->kind, ANY_LINE) << word << " is taken by " << row->keyword
                                                       << " in dialogue " << dialogue;
                        ++words;
                    }
            }
            // The choice depends on the ply and the number of legal moves alone, so each run
            // visits the same positions. With 20 legal moves at ply 0 the index is 1.
            makeMove(legal, (ply * 5 + 1) % legal.size());
        }
    }
    searchLimits.xboardMode = 0;
    // Each legal move adds eight lookups, four forms in two dialogues, so this asks for more than
    // 500 moves and catches a walk that ended early and tested next to nothing.
    EXPECT_GT(words, 4000);
}

TEST(Dispatch, EveryLineLeavesTheBufferEmpty) {
    // Any nonzero length would do; it makes the reset to 0 visible.
    commandLength = 17;
    EXPECT_EQ(executeCommand(""), 1);
    EXPECT_EQ(commandLength, 0);
    commandLength = 3;
    EXPECT_EQ(executeCommand("easy"), 1);
    EXPECT_EQ(commandLength, 0);
    // In the xboard protocol "hard" is the opposite of "easy", so the setting changed above does
    // not linger for later tests.
    executeCommand("hard");
}

TEST(Dispatch, QuitAndExitEndTheProcessWithStatusZero) {
    // EXPECT_EXIT runs the command in a child process, so the test program itself lives on.
    EXPECT_EXIT(executeCommand("quit"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(executeCommand("exit"), testing::ExitedWithCode(0), "");
}

// Every dialogue reads a FEN through the same check: the console's and xboard's "setboard",
// UCI's "position fen" and a "[FEN" tag read by "readfen". An accepted one starts a game from
// it; a refused one keeps the game as it was.
class FenInEveryDialogue : public CommandsTest {
  protected:
    void TearDown() override {
        searchLimits.xboardMode = searchLimits.uciMode = 0;
        std::remove(FEN_FILE);
    }

    static constexpr const char* FEN_FILE = "fenInEveryDialogue.fen";
};

TEST_F(FenInEveryDialogue, AcceptsAndRefusesTheSameRecords) {
    struct Case {
        const char* fen;
        bool accepted;
    };
    // Castling letters may come in any order ("qkQK") but not twice ("KK") or mixed with a dash
    // ("K-"). The en passant square must lie behind a pawn of the side that has just moved: d3 is
    // accepted with black to move and refused with white to move.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 12 40", true},
        {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", true},     // rights without their men: dropped
        {"4k3/8/8/3pP3/8/8/8/4K3 w - c6 0 1", true},  // no double step explains it: no capture
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 99 0", true}, // counters only need to be non-negative
        {"4k3/8/8/8/8/8/8/4K3 b", true},              // fields after the placement may be missing
        {"4k3/8/8/8/8/8/8/4K3", true},
        {"4k3/8/8/8/8/8/8/4K3 q - - 0 1", false}, // side
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", false},
        {"4k3/8/8/8/8/8/8/4K3 white - - 0 1", false},
        {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", false},   // nine ranks
        {"4k3/8/8/8/8/8/8/4K3/8/8 w - - 0 1", false}, // ten ranks
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", false},       // seven ranks
        {"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", false},
        {"4k4/8/8/8/8/8/8/4K3 w - - 0 1", false},   // a rank of nine squares
        {"4k2/8/8/8/8/8/8/4K3 w - - 0 1", false},   // a rank of seven
        {"4k3/8/8/8/8/8/8/4K2X w - - 0 1", false},  // no FEN letter
        {"4k3/8/8/8/8/8/8/4K2R w zz - 0 1", false}, // castling
        {"4k3/8/8/8/8/8/8/4K2R w KK - 0 1", false},
        {"4k3/8/8/8/8/8/8/4K2R w K- - 0 1", false},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", false}, // e.p. on the mover's own third rank
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6 0 1", false},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d5 0 1", false},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", false},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d66 0 1", false},
        {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", false}, // counters
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 -5", false},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1.5", false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999", false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", false}, // seven fields
        {"8/8/3k4/8/8/8/8/8 w - - 0 1", false},         // one king each
        {"3kk3/8/8/8/8/8/8/4K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", false}, // no pawn on a back rank
        {"4k2p/8/8/8/8/8/8/4K3 w - - 0 1", false},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false}, // the side not to move in check
    };
    const char* const dialogues[] = {"console", "xboard", "UCI", "readfen"};
    for (const Case& c : cases) {
        newGame();
        // An accepted record must set up here, or there would be no signature to compare with. For
        // a refused one the result is ignored, as the checks in the dialogue loop decide.
        ASSERT_TRUE(setupFromFenRecord(c.fen) || !c.accepted) << c.fen;
        const uint64_t expected = board.signature;
        for (const char* dialogue : dialogues) {
            // The previous dialogue may have left its mode on, and the move below has to be read
            // as a console line.
            searchLimits.xboardMode = searchLimits.uciMode = 0;
            newGame();
            // One move is played so that the outcomes differ: a new game from the FEN leaves an
            // empty history, a refusal leaves this move in it.
            run("e2e4");
            const BoardState before = board;
            const std::string name = dialogue;
            if (name == "UCI") {
                searchLimits.uciMode = 1;
                testing::internal::CaptureStdout();
                handleUciLine(std::string("position fen ") + c.fen);
                testing::internal::GetCapturedStdout();
            } else if (name == "readfen") {
                FILE* file = std::fopen(FEN_FILE, "w");
                ASSERT_NE(file, nullptr);
                std::fprintf(file, "[FEN \"%s\"]\n", c.fen);
                // Closing flushes the tag to disk before "readfen" opens the file.
                std::fclose(file);
                run((std::string("readfen ") + FEN_FILE + " 1").c_str());
            } else {
                searchLimits.xboardMode = name == "xboard";
                computerSide = 2;
                run((std::string("setboard ") + c.fen).c_str());
            }
            if (c.accepted) {
                EXPECT_EQ(gameHistory.size(), 0) << dialogue << ": " << c.fen;
                EXPECT_EQ(board.signature, expected) << dialogue << ": " << c.fen;
            } else {
                // Both the played move and the position must survive, so a refusal that reset the
                // game first would fail here.
                EXPECT_EQ(gameHistory.size(), 1) << dialogue << ": " << c.fen;
                EXPECT_TRUE(sameBoard(board, before, true)) << dialogue << ": " << c.fen;
            }
        }
    }
}
