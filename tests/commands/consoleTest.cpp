/*
 * Sends command lines through executeCommand() and checks the printed answer together with the
 * global settings, board and history that the line leaves behind. The base fixture rebuilds
 * tables, settings and a new game before each test, so lines build on each other within a test but
 * not across tests. run() returns what a line prints, and play() is for lines that must print
 * nothing. Settings and refused moves are checked from tables of cases, whose loops set the state
 * each row starts from. One test replaces standard input for the process, and another runs in a
 * child process because it limits memory.
 */
#include "commands/console.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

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
        // A line that gets an answer is reported by its text, and the lines after it still run.
        for (const char* line : lines)
            EXPECT_EQ(run(line), "") << line;
    }
};

struct SettingCase {
    const char* line;
    // The global the command writes. The loop sets it to before, runs the line and compares it
    // with after, so rows for the same setting do not depend on each other.
    int* setting;
    int before;
    int after;
};

} // namespace

TEST_F(Console, NumericSettingsAreLimitedAndKeptWhenUnreadable) {
    // Values out of range are moved to the nearest limit: depth stays within 1..64, and a resign
    // threshold above -600 becomes -600. Time is given in seconds and stored in milliseconds, so
    // 10 becomes 10000 and a huge value becomes 2147483000, the most whole seconds an int can
    // hold. A missing number, or a longer word such as "depthx" or "timeout", leaves the setting
    // alone without an answer. Commands without an argument must match exactly, so "easy" with a
    // carriage return changes nothing.
    const SettingCase cases[] = {
        {"depth 6", &searchLimits.maxDepth, 32, 6},
        {"depth 100", &searchLimits.maxDepth, 32, 64},
        {"depth 0", &searchLimits.maxDepth, 32, 1},
        {"depth -5", &searchLimits.maxDepth, 32, 1},
        {"depth", &searchLimits.maxDepth, 32, 32},
        {"depthx", &searchLimits.maxDepth, 32, 32},
        {"depth 99999999999", &searchLimits.maxDepth, 32, 64},
        {"time 10", &searchLimits.searchTime, 15000, 10000},
        {"time 0", &searchLimits.searchTime, 15000, 0},
        {"time -3", &searchLimits.searchTime, 15000, 0},
        {"time 99999999999", &searchLimits.searchTime, 15000, INT_MAX / 1000 * 1000},
        {"timeout 5", &searchLimits.searchTime, 15000, 15000},
        {"time", &searchLimits.searchTime, 15000, 15000},
        {"resignthreshold -800", &resignThreshold, -99999, -800},
        {"resignthreshold -599", &resignThreshold, -99999, -600},
        {"resignthreshold -300", &resignThreshold, -99999, -600},
        {"resignthreshold 300", &resignThreshold, -99999, -600},
        {"resignthreshold -99999999999", &resignThreshold, -99999, INT_MIN},
        {"resignthreshold", &resignThreshold, -99999, -99999},
        {"easy", &ponderMode, 1, 0},
        {"hard", &ponderMode, 0, 1},
        {"easy\r", &ponderMode, 1, 1},
        {"nopost", &searchLimits.postMode, 1, 0},
        {"post", &searchLimits.postMode, 0, 1},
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
        // That line is not recognised as the command, so its output is left unchecked.
        if (std::string(c.line) != "easy\r") {
            EXPECT_EQ(output, "") << c.line;
        }
    }
}

TEST_F(Console, HashSizeIsLimitedAndReported) {
    // One megabyte holds 65536 entries, and sizes are kept within 1..512 MB. A missing or
    // unreadable number prints nothing and keeps the table as it is.
    EXPECT_EQ(run("hashsize 0"), "hashtable resized to 1 MB\n");
    EXPECT_EQ(hashEntries, 65536);
    EXPECT_EQ(run("hashsize -3"), "hashtable resized to 1 MB\n");
    EXPECT_EQ(run("hashsize 3"), "hashtable resized to 3 MB\n");
    EXPECT_EQ(hashEntries, 3 * 65536);
    EXPECT_EQ(run("hashsize"), "");
    EXPECT_EQ(run("hashsize many"), "");
    EXPECT_EQ(hashEntries, 3 * 65536);
    // This needs a machine that can give 512 MB: when the allocation fails, the table shrinks and
    // a warning is printed, so both checks would fail.
    EXPECT_EQ(run("hashsize 99999999999"), "hashtable resized to 512 MB\n");
    EXPECT_EQ(hashEntries, 512 * 65536);
    // Gives up the large table and returns to the size the fixture starts with.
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
    // The first word names the side already to move and must do nothing. If each word toggled the
    // key, the two would cancel out and the signature would stay at start ^ sideKey instead of
    // returning to start.
    play({"black", "white"});
    EXPECT_EQ(board.sideToMove, WHITE_SIDE);
    EXPECT_EQ(board.signature, start);
}

TEST_F(Console, UserMovesArePlayedSilentlyAndTakenBack) {
    uint64_t start = board.signature;
    // Moves are taken bare, after "move " and glued to "move". The third line is no move and is
    // passed over in silence, which leaves three half-moves. Its literal is split because "2e4"
    // consists of hexadecimal digits and would otherwise be read as part of the \x escape.
    play({"e2e4", "move e7e5",
          "move \xff"
          "2e4",
          "moveg1f3"});
    EXPECT_EQ(gameHistory.size(), 3);
    EXPECT_EQ(board.sideToMove, BLACK_SIDE);
    // Each line is numbered by the half-move it starts with, and Nf3 is the third.
    EXPECT_EQ(run("game"), " 1. e4 e5\n 3. Nf3 \n");
    play({"undo"});
    EXPECT_EQ(gameHistory.size(), 2);
    // "remove" takes back two half-moves, where "undo" takes back one.
    play({"remove"});
    EXPECT_EQ(gameHistory.size(), 0);
    EXPECT_EQ(board.signature, start);
    // On an empty history both commands do nothing. With a single half-move played, "remove" has
    // no pair to take back and leaves the pawn on e4.
    play({"undo", "remove", "e2e4", "remove"});
    EXPECT_EQ(gameHistory.size(), 1);
    // Squares count from a1 = 0 along the ranks, so e4 is 3 * 8 + 4 = 28.
    EXPECT_EQ(board.squares[28], WHITE_PAWN);
}

TEST_F(Console, WordsThatAreNoMovesAreAnsweredWithTheFirstWord) {
    // The answer repeats the first word and drops the rest of the line, and for a line of blanks
    // that word is empty.
    EXPECT_EQ(run("e2e5 now"), "Error (unknown command): e2e5\n");
    EXPECT_EQ(run("   "), "Error (unknown command): \n");
    EXPECT_EQ(run("d\r"), "Error (unknown command): d\n");
    // A carriage return at the end does not stop a move from being read, so lines ending in CR LF
    // work for moves.
    EXPECT_EQ(run("e2e4\r"), "");
    EXPECT_EQ(board.squares[28], WHITE_PAWN);
    // The pawn has already left e2, so this is no move now. After the word "move" that is met with
    // silence, and the history stays at one.
    EXPECT_EQ(run("move e2e4"), "");
    EXPECT_EQ(run("move"), "");
    EXPECT_EQ(gameHistory.size(), 1);
    std::string longWord(300, 'x');
    std::string answer = run(longWord.c_str());
    // The start and the closing newline are checked, not the length, so the test does not fix how
    // much of a long word is repeated.
    EXPECT_EQ(answer.rfind("Error (unknown command): xxx", 0), 0u);
    EXPECT_EQ(answer.back(), '\n');
}

TEST_F(Console, MovesListsCapturesThenNonCaptures) {
    std::string text = run("moves");
    // Nothing can be captured in the starting position, so the two headings follow each other
    // directly. The next checks show that the list ends at its twentieth move.
    ASSERT_EQ(text.rfind("captures:\nnon-captures:\n1:", 0), 0u);
    EXPECT_NE(text.find("\n20:"), std::string::npos);
    EXPECT_EQ(text.find("\n21:"), std::string::npos);
    play({"e2e4", "d7d5"});
    text = run("moves");
    EXPECT_EQ(text.rfind("captures:\n1:exd5\nnon-captures:\n", 0), 0u);
}

TEST_F(Console, NewGameKeepsTheSettingsAndRestoresTheBoard) {
    play({"depth 5", "r", "e2e4", "new"});
    EXPECT_EQ(searchLimits.maxDepth, 5);
    // "r" had turned the board, so unlike the depth the view is set back by "new".
    EXPECT_EQ(board.boardRotated, 0);
    EXPECT_EQ(gameHistory.size(), 0);
    EXPECT_EQ(computerSide, 0);
}

TEST_F(Console, XboardSwitchesTheDialogueForGood) {
    EXPECT_EQ(run("xboard"), "switching to xboard mode\n");
    EXPECT_EQ(searchLimits.xboardMode, 1);
    EXPECT_EQ(searchLimits.postMode, 0);
    EXPECT_EQ(computerSide, 2);
    // In this mode the console's own words, "xboard" among them, are answered as unknown commands.
    EXPECT_EQ(run("help"), "Error (unknown command): help\n");
    EXPECT_EQ(run("xboard"), "Error (unknown command): xboard\n");
    run("new");
    EXPECT_EQ(computerSide, 1);
    // "new" set computerSide to 1 and "force" puts it back to 2. The move and its "undo" then
    // leave that value and an empty history.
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
        // The command is padded to 20 characters, then come the colon and a blank, so a line that
        // continues a description starts its text at column 22. The heading on the first line is
        // exempt.
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            EXPECT_EQ(line.find_first_not_of(' '), 22u) << line;
        else
            EXPECT_EQ(colon, 20u) << line;
    }
    EXPECT_EQ(lines, 41);
    EXPECT_NE(text.find("cc                  : play computer-to-computer \n"), std::string::npos);
    // The lines of the newer commands follow the last of the original ones, the UCI line last.
    const std::string tail = "xboard              : switch to xboard mode\n"
                             "save filename       : append the game to filename in PGN\n"
                             "elo n [seed]        : playing strength 800..1800 (1800: full), seed "
                             "of its choices\n"
                             "profile name        : search profile: Default or Strong\n"
                             "uci                 : switch to the UCI dialogue\n";
    // Must stop the test here, because on a shorter text the unsigned subtraction below would wrap
    // round.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(Console, BookWithoutABookOffersCreation) {
    char inputName[] = "/tmp/quonConsoleInputXXXXXX";
    int descriptor = mkstemp(inputName);
    ASSERT_GE(descriptor, 0);
    // The "n" declines the offer to create a book. It has to be in the file before the command
    // runs, because the command reads its answer from standard input.
    ASSERT_EQ(write(descriptor, "n\n", 2), 2);
    close(descriptor);
    // Redirects standard input for the whole process, and it stays redirected after the test.
    ASSERT_NE(std::freopen(inputName, "r", stdin), nullptr);
    EXPECT_EQ(run("book"), "There is no opening book: looking up, statistics, pruning, checking "
                           "and timing need one.\n"
                           "create a new opening book book.bk from a pgn file (y/n)? ");
    std::remove(inputName);
}

// One position and a word that must not be played there. The two dialogues differ for a move that
// is recognised but not allowed, while a word such as Nq2 gets the same answer in both.
struct RefusalCase {
    const char* fen;
    const char* word;
    const char* console; // the answer in the console dialogue
    const char* xboard;  // and in the xboard dialogue
};

// Moves that leave the mover's king attacked are refused like moves the position lacks.
const RefusalCase REFUSAL_CASES[] = {
    // The knight on d7 is pinned by the bishop on b5.
    {"r1bqkbnr/pppn1ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 0 1", "d7f6",
     "Error (unknown command): d7f6\n", "Illegal move: d7f6\n"},
    {"r1bqkbnr/pppn1ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 0 1", "Ndf6",
     "Error (unknown command): Ndf6\n", "Illegal move: Ndf6\n"},
    // After 2. Bb5+ Black must answer the check.
    {"rnbqkbnr/ppp1pppp/8/1B1p4/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 0 1", "a7a6",
     "Error (unknown command): a7a6\n", "Illegal move: a7a6\n"},
    {"rnbqkbnr/ppp1pppp/8/1B1p4/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 0 1", "a6",
     "Error (unknown command): a6\n", "Illegal move: a6\n"},
    // The white king may not step next to the black king nor onto the rook's file.
    {"8/8/8/8/3k4/8/4K3/5r2 w - - 0 1", "e2e3", "Error (unknown command): e2e3\n",
     "Illegal move: e2e3\n"},
    {"8/8/8/8/3k4/8/4K3/5r2 w - - 0 1", "Kf2", "Error (unknown command): Kf2\n",
     "Illegal move: Kf2\n"},
    // Castling through f1, which the bishop on a6 attacks.
    {"4k3/8/b7/8/8/8/8/4K2R w K - 0 1", "e1g1", "Error (unknown command): e1g1\n",
     "Illegal move: e1g1\n"},
    {"4k3/8/b7/8/8/8/8/4K2R w K - 0 1", "O-O", "Error (unknown command): O-O\n",
     "Illegal move: O-O\n"},
    // Two knights reach d2; a word that is no move at all stays an unknown command.
    {"4k3/8/8/8/8/1N3N2/8/4K3 w - - 0 1", "Nd2",
     "Error (ambiguous move): Nd2 could be Nbd2 or Nfd2\n", "Illegal move (ambiguous): Nd2\n"},
    {"4k3/8/8/8/8/1N3N2/8/4K3 w - - 0 1", "Nq2", "Error (unknown command): Nq2\n",
     "Error (unknown command): Nq2\n"},
};

TEST_F(Console, MovesThatExposeTheKingAreRefusedInBothDialogues) {
    // The loop variable is both the value of xboardMode and the choice of the expected answer.
    for (int dialogue = 0; dialogue < 2; ++dialogue)
        for (const RefusalCase& c : REFUSAL_CASES) {
            resetSettings();
            // Set after resetSettings(), which restores the settings of a fresh program.
            searchLimits.xboardMode = dialogue;
            computerSide = 2;
            newGame();
            ASSERT_TRUE(setupFromFenRecord(c.fen)) << c.fen;
            // A refused move must leave no trace, even if it was tried on the board, so the
            // signature and the history are compared after the answer.
            const uint64_t before = board.signature;
            EXPECT_EQ(run(c.word), dialogue ? c.xboard : c.console) << c.fen << " " << c.word;
            EXPECT_EQ(board.signature, before) << c.word;
            EXPECT_TRUE(gameHistory.empty()) << c.word;
        }
}

TEST_F(Console, MovesAreTakenInStandardAndLongAlgebraicNotation) {
    // Mixes short and long notation, captures, castling and a check sign in one legal game of 22
    // half-moves. A token that was refused would print an answer and leave the history short.
    play({"e4",   "e7-e5", "Ng1-f3", "Nc6", "Bb5",  "a6",   "Bxc6", "dxc6", "O-O", "Bd6",   "d4",
          "exd4", "Qxd4",  "f6",     "e5",  "fxe5", "Nxe5", "Bxe5", "Re1",  "Qh4", "Rxe5+", "Ne7"});
    EXPECT_EQ(gameHistory.size(), 22);
    // Square 36 is e5, where Rxe5+ put the rook.
    EXPECT_EQ(board.squares[36], WHITE_ROOK);
    EXPECT_EQ(run("move Qe4"), "");
    EXPECT_EQ(board.squares[28], WHITE_QUEEN);
    EXPECT_EQ(run("Kd5"), "Error (unknown command): Kd5\n");
}

// Address-space limits and the sanitizers' shadow memory do not mix.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(Console, TableThatCannotBeAllocatedShrinksWithOneLine) {
    // The child process takes the memory limit and the exit, so the test program keeps its own.
    // The limit is the child's present size, in pages of 4096 bytes, plus 200 MB, which a table of
    // 512 MB cannot fit into. Exit code 2 means the size could not be read, 3 that the table did
    // not shrink, and 0 that a smaller table is in use. The answer is copied to stderr because
    // EXPECT_EXIT matches its pattern against that stream.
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
