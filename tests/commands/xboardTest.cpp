/*
 * Plays the part of an xboard interface: command lines go through the dispatcher, and the tests
 * check the replies, the settings they change, the board and the game log. Xboard covers commands
 * that can be checked without a reply move, with the log in a temporary file. XboardReply adds a
 * silent pipe as standard input and a fixed depth, so that the engine really searches and answers.
 * Settings, board and game history are globals shared by all steps of a test, so the order of the
 * lines matters.
 */
#include "commands/xboard.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

#include "board/makeMove.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/state.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "commandsFixture.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "search/iterate.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"
#include "startup/state.h"

namespace {

// The xboard dialogue as the interface meets it: lines through the dispatcher, with the game
// log going to a scratch file.
class Xboard : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        searchLimits.xboardMode = 1;
        // A computerSide of 2 means that the engine plays neither side, so moves sent by a test
        // are not answered until a command gives it one.
        computerSide = 2;
        searchLimits.postMode = 0;
        ponderMode = 0;
        gameLog = std::tmpfile();
    }

    void TearDown() override {
        // A test may close the log itself and set the pointer to null, and it must not be closed
        // twice.
        if (gameLog != nullptr)
            std::fclose(gameLog);
        gameLog = nullptr;
        searchLimits.xboardMode = 0;
    }

    static std::string runAll(std::initializer_list<const char*> lines) {
        std::string output;
        for (const char* line : lines)
            output += run(line);
        return output;
    }

    static std::string logText() {
        // Entries still in the buffer are flushed before the rewind. Reading on to the end of the
        // file leaves the stream at a point where more entries may be appended.
        std::fflush(gameLog);
        std::rewind(gameLog);
        std::string text;
        // The character is kept as an int, since EOF lies outside the range of a byte.
        for (int c = std::fgetc(gameLog); c != EOF; c = std::fgetc(gameLog))
            text += static_cast<char>(c);
        return text;
    }
};

// Searches must not stop at once on the test runner's standard input (a file or /dev/null is
// always "waiting"): an open pipe with nothing in it stands for an interface that is silent.
class XboardReply : public Xboard {
  protected:
    void SetUp() override {
        Xboard::SetUp();
        // The real standard input is saved before dup2 replaces it. The write end of the pipe must
        // stay open for the whole test: once it is closed, the read end reports end of file, which
        // counts as input that is waiting.
        savedInput = dup(0);
        ASSERT_EQ(pipe(silentPipe), 0);
        dup2(silentPipe[0], 0);
        std::clearerr(stdin);
        // Fixed depth and plenty on the clock make the replies the same on every machine.
        runAll({"time 100000", "otim 100000", "sd 3"});
    }

    void TearDown() override {
        // Descriptor 0 gets its old input back before the saved copy and the pipe are closed. The
        // clearerr then drops an end-of-file or error mark left on stdin by the pipe.
        dup2(savedInput, 0);
        close(savedInput);
        close(silentPipe[0]);
        close(silentPipe[1]);
        std::clearerr(stdin);
        Xboard::TearDown();
    }

    // Gives the last move of the game in coordinate form, for comparison with the move line the
    // engine printed. The history must not be empty, and no other capture may be open.
    static std::string lastMoveText() {
        MoveList last;
        last.push(gameHistory.back());
        testing::internal::CaptureStdout();
        moveToCoordinate(last, 0);
        return testing::internal::GetCapturedStdout();
    }

    int savedInput = -1;
    int silentPipe[2] = {-1, -1};
};

// Used with regex_match, this demands that the whole output is one move line, with no other text
// around it.
const std::regex MOVE_LINE("move [a-h][1-8][a-h][1-8][qrbn]?\n");

// One command line and the setting it acts on: before is stored in it first, after is expected
// once the line has run.
struct SettingCase {
    const char* line;
    int* setting;
    int before;
    int after;
};

// Clocks arrive in centiseconds and are kept in milliseconds, so "time 100" gives 1000; "st" and
// the increment of "level" arrive in seconds. Numbers too large end at the bound instead of
// wrapping round, and a depth is held between 1 and 64. A command without its number keeps the old
// value, and "timeout" is not taken for "time".
TEST_F(Xboard, SettingCommandsConvertTheirNumbersAndKeepThemInRange) {
    // The rating rows lower the draw threshold by an eighth of the gap: (900 - 2200) / 8 is -162,
    // and -80 - 162 = -242. With -2147483648 the gap is -2147485848, which no longer fits a 32-bit
    // int, so the subtraction needs a wider type. The gap alone does not decide, as 3900 against
    // 100 leaves -80.
    const SettingCase cases[] = {
        {"time 100", &searchLimits.engineClock, 0, 1000},
        {"otim 100", &searchLimits.opponentClock, 0, 1000},
        {"time -50", &searchLimits.engineClock, 0, -500},
        {"time 99999999999", &searchLimits.engineClock, 0, MAX_CLOCK_MS}, // about six days
        {"otim -99999999999", &searchLimits.opponentClock, 0, -MAX_CLOCK_MS},
        {"time", &searchLimits.engineClock, 1234, 1234},
        {"timeout", &searchLimits.engineClock, 1234, 1234},
        {"sd 100", &searchLimits.maxDepth, 32, 64},
        {"sd 0", &searchLimits.maxDepth, 32, 1},
        {"sd", &searchLimits.maxDepth, 7, 7},
        {"st 5", &searchLimits.searchTime, 15000, 5000},
        {"st 99999999999", &searchLimits.searchTime, 0, MAX_CLOCK_MS},
        {"level 40 5 2", &movesPerTimeControl, 0, 40},
        {"level 40 5 2", &searchLimits.timeIncrement, 0, 2000},
        {"level 0 0:02 0.1", &searchLimits.timeIncrement, 5000, 100},
        {"level 0 0:02 1.25", &searchLimits.timeIncrement, 0, 1250},
        {"level 0 0:02 0.0625", &searchLimits.timeIncrement, 0, 62}, // to the millisecond
        {"level 0 0:02 -0.5", &searchLimits.timeIncrement, 5000, 0},
        {"level 0 0:02 3.", &searchLimits.timeIncrement, 0, 3000},
        {"level 40", &movesPerTimeControl, 0, 40},
        {"level 40", &searchLimits.timeIncrement, 3000, 3000},
        {"level 40 5 99999999999", &searchLimits.timeIncrement, 0, 536870000},
        {"level", &movesPerTimeControl, 30, 30},
        {"rating 2200 900", &drawThreshold, -80, -242},
        {"rating 2200 1500", &drawThreshold, -80, -80},
        {"rating 1000 900", &drawThreshold, -80, -80},
        {"rating 3900 100", &drawThreshold, -80, -80},
        {"rating 1001 -1000", &drawThreshold, -80, -330}, // -2001 / 8 truncates to -250
        {"rating 2200 -2147483648", &drawThreshold, -80, -268435811},
        {"rating", &drawThreshold, -80, -80},
    };
    for (const SettingCase& c : cases) {
        *c.setting = c.before;
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(*c.setting, c.after) << c.line;
    }
}

// The clocks as the interface sends them (centiseconds, seconds of increment), from one
// second to an hour, and the time the next search allots itself from them.
TEST_F(Xboard, ClockCommandsFeedTheTimeAllotment) {
    struct Case {
        const char* time;
        const char* otim;
        const char* level;
        int played, expected;
    } cases[] = {
        {"time 100", "otim 100", "level 40 0:01 0", 0, 470}, // half the clock less 30 ms
        {"time 2", "otim 100", "level 0 0:01 0", 30, 0},     // nothing left to spend
        {"time 10", "otim 100", "level 0 0:01 0", 30, 20},
        {"time 100", "otim 100", "level 40 0:01 0", 30, 50},
        {"time 100", "otim 100", "level 0 0:01 1", 30, 50}, // less left than the increment
        {"time 200", "otim 200", "level 0 0:02 0.1", 0, 500},
        {"time 1000", "otim 1000", "level 0 0:10 0.1", 20, 228}, // the tenth counts
        {"time 6000", "otim 3000", "level 40 1 0", 20, 6642},
        {"time 6000", "otim 6000", "level 0 1 2", 20, 2842},
        {"time 360000", "otim 360000", "level 40 60 0", 0, 5000},
        {"time 360000", "otim 360000", "level 40 60 0", 12, 9000},
        {"time 360000", "otim 360000", "level 40 60 0", 40, 59983},
        {"time 360000", "otim 180000", "level 40 60 0", 40, 959483},
        {"time 360000", "otim 360000", "level 0 60 10", 100, 99975},
    };
    for (const Case& c : cases) {
        // The base time of "level" does not replace the clock, although it comes last: with the
        // same level and 30 plies, "time 2" gives 0 and "time 10" gives 20.
        runAll({c.time, c.otim, c.level});
        gameHistory.clear();
        // The empty moves only give the history its length, which tells the allotment how far the
        // game has gone; 40 plies are 20 moves of each side. They must not be left behind as a
        // game, hence the clear after the loop.
        for (int i = 0; i < c.played; ++i)
            gameHistory.push(Move{0});
        EXPECT_EQ(allotMoveTime(), c.expected)
            << c.time << ", " << c.otim << ", " << c.level << ", " << c.played << " plies";
    }
    gameHistory.clear();
}

// Clocks, increments and fixed times of every size as the interface writes them pass through
// the same bounds as UCI's, and the allotment from them is a time that can be spent.
TEST_F(Xboard, ExtremeClocksAreBoundedBeforeTheAllotment) {
    // The 216 combinations are tried at three lengths of the game each. The values include both
    // ends of a 32-bit int and the largest 64-bit one, which overflow easily when centiseconds or
    // seconds are turned into milliseconds.
    const std::string values[] = {"0",           "1",          "-1",
                                  "-2147483648", "2147483647", "9223372036854775807"};
    for (const std::string& clock : values)
        for (const std::string& other : values)
            for (const std::string& increment : values) {
                const std::string time = "time " + clock;
                const std::string otim = "otim " + other;
                const std::string level = "level 40 5 " + increment;
                const std::string st = "st " + increment;
                runAll({level.c_str(), time.c_str(), otim.c_str()});
                for (int played : {0, 4, 30}) {
                    gameHistory.clear();
                    for (int i = 0; i < played; ++i)
                        gameHistory.push(Move{0});
                    EXPECT_GE(allotMoveTime(), 0) << time << ", " << otim << ", " << level;
                }
                EXPECT_LE(std::abs(searchLimits.engineClock), MAX_CLOCK_MS) << time;
                EXPECT_LE(std::abs(searchLimits.opponentClock), MAX_CLOCK_MS) << otim;
                EXPECT_GE(searchLimits.timeIncrement, 0) << level;
                EXPECT_LE(searchLimits.timeIncrement, MAX_INCREMENT_MS) << level;
                // "st" comes after the allotment checks because it switches the timing to a fixed
                // time; the "level" line of the next round switches it back to the clock.
                run(st.c_str());
                EXPECT_GE(searchLimits.searchTime, 0) << st;
                EXPECT_LE(searchLimits.searchTime, MAX_CLOCK_MS) << st;
            }
    gameHistory.clear();
}

// Without a clock the engine's own time setting holds; "st" fixes the time and the clocks sent
// with it do not override it; "level" brings back the allotment from the clock.
TEST_F(Xboard, TimePerMoveComesFromStFromTheClockOrFromTheOwnSetting) {
    // Depth 1 keeps the searches short. What matters is the searchTime that searchPosition leaves
    // behind, as it shows which source the time came from.
    searchLimits.maxDepth = 1;
    searchLimits.searchTime = 7000;
    MoveList line;
    EXPECT_EQ(searchLimits.xboardTiming, TIME_OWN_SETTING);
    searchPosition(line, 0);
    EXPECT_EQ(searchLimits.searchTime, 7000);
    runAll({"st 2", "time 100", "otim 100"});
    EXPECT_EQ(searchLimits.xboardTiming, TIME_FIXED);
    searchPosition(line, 0);
    EXPECT_EQ(searchLimits.searchTime, 2000);
    // The opponent's clock still stands at 1000 ms from the "otim" above. The result is half of
    // the engine's 1000 ms less 30, that is 470.
    runAll({"level 40 0:01 0", "time 100"});
    EXPECT_EQ(searchLimits.xboardTiming, TIME_FROM_CLOCK);
    searchPosition(line, 0);
    EXPECT_EQ(searchLimits.searchTime, 470);
    runAll({"st 3"});
    searchPosition(line, 0);
    EXPECT_EQ(searchLimits.searchTime, 3000);
}

// Each option sets its setting within its range; a value outside the range or no number, or a
// name that is no option, is answered with an error line and changes nothing.
TEST_F(Xboard, OptionsSetTheirSettingsWithinTheirRanges) {
    // The rows form one dialogue and build on each other: a refused line must leave the value set
    // by an earlier row, such as 7 or -800, so their order matters. Spaces around the equals sign
    // and the case of a profile name make no difference, but names must match in full. The error
    // line repeats the option's name without its value.
    struct Case {
        const char* line;
        const int* setting;
        int expected;
        const char* shown;
    } cases[] = {
        {"option Book Threshold=7", &bookState.bookThreshold, 7, ""},
        {"option Book Threshold = 250 ", &bookState.bookThreshold, 7,
         "Error (bad option value): option Book Threshold\n"},
        {"option Book Threshold=-3", &bookState.bookThreshold, 7,
         "Error (bad option value): option Book Threshold\n"},
        {"option Book Threshold=many", &bookState.bookThreshold, 7,
         "Error (bad option value): option Book Threshold\n"},
        {"option Book Threshold = 0 ", &bookState.bookThreshold, 0, ""},
        {"option Book Selectivity=80", &bookState.bookSelectivity, 80, ""},
        {"option Resign Threshold=-800", &resignThreshold, -800, ""},
        {"option Resign Threshold=0", &resignThreshold, -800,
         "Error (bad option value): option Resign Threshold\n"},
        {"option Resign Threshold=-200000", &resignThreshold, -800,
         "Error (bad option value): option Resign Threshold\n"},
        {"option Resign Threshold=-99999", &resignThreshold, -99999, ""},
        {"option Hash=16", &resignThreshold, -99999, "Error (unknown option): option Hash\n"},
        {"option Search Profile=Strong", &searchProfile, STRONG_PROFILE, ""},
        {"option Search Profile = strong ", &searchProfile, STRONG_PROFILE, ""},
        {"option Search Profile=Strongest", &searchProfile, STRONG_PROFILE,
         "Error (bad option value): option Search Profile\n"},
        {"option Search Profile=Default", &searchProfile, DEFAULT_PROFILE, ""},
        {"option Search Profiles=Strong", &searchProfile, DEFAULT_PROFILE,
         "Error (unknown option): option Search Profiles\n"},
        {"option MultiPV=3", &multiPv, 3, ""},
        {"option MultiPV=40", &multiPv, 3, "Error (bad option value): option MultiPV\n"},
        {"option MultiPV=0", &multiPv, 3, "Error (bad option value): option MultiPV\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.shown) << c.line;
        EXPECT_EQ(*c.setting, c.expected) << c.line;
    }
    EXPECT_EQ(run("option OwnBook=0"), "");
    EXPECT_FALSE(ownBook);
    EXPECT_EQ(run("option OwnBook=1"), "");
    EXPECT_TRUE(ownBook);
    // The entry must be found before the clearing, or its absence afterwards would prove nothing.
    storeHash(10, Move{0}, 4, EXACT);
    HashEntry entry;
    ASSERT_TRUE(probeHash(entry));
    EXPECT_EQ(run("option Clear Hash"), "");
    EXPECT_FALSE(probeHash(entry));
    // These settings are globals that outlive the test, so the values set above are replaced
    // before the next one.
    bookState.bookThreshold = 5;
    bookState.bookSelectivity = 50;
    multiPv = 1;
}

// "memory N" sizes the table by the ini key's rule.
TEST_F(Xboard, MemorySizesTheTableLikeTheIniKey) {
    // 7 gives 131072 entries, 3 leaves a table of a single entry, and a bare "memory" keeps the
    // size in force.
    EXPECT_EQ(run("memory 7"), "");
    EXPECT_EQ(hashEntries, 2 * 65536);
    EXPECT_EQ(run("memory 3"), "");
    EXPECT_EQ(hashEntries, 1);
    EXPECT_EQ(run("memory"), "");
    EXPECT_EQ(hashEntries, 1);
}

TEST_F(Xboard, ComputerSideFollowsTheCommandsAndTheSideToMoveStays) {
    // Side 0 is White, 1 is Black and 2 is neither. The steps are one dialogue: "new" gives the
    // engine Black, "white" puts it on Black and "black" on White, and "playother" picks the side
    // not on move, so its result changes after the setboard with Black to move. "setboard",
    // "remove" and "help" keep the side, while "undo" takes it away.
    struct Step {
        const char* line;
        int side;
    } steps[] = {
        {"new", 1},
        {"force", 2},
        {"white", 1},
        {"black", 0},
        {"playother", 1}, // White to move
        {"setboard 4k3/8/8/8/8/8/8/4K2R b K - 0 1", 1},
        {"playother", 0}, // Black to move
        {"remove", 0},
        {"help", 0},
        {"undo", 2},
        {"new", 1},
    };
    for (const Step& step : steps) {
        // Taken anew before each step, as "new" and "setboard" do change the board. "white" and
        // "black" must change neither the side to move nor the signature.
        uint64_t signature = board.signature;
        int sideToMove = board.sideToMove;
        run(step.line);
        EXPECT_EQ(computerSide, step.side) << step.line;
        if (std::strcmp(step.line, "white") == 0 || std::strcmp(step.line, "black") == 0) {
            EXPECT_EQ(board.sideToMove, sideToMove) << step.line;
            EXPECT_EQ(board.signature, signature) << step.line;
        }
    }
}

TEST_F(Xboard, DrawOffersAreAcceptedAtOrBelowTheThreshold) {
    struct Case {
        int score, threshold;
        const char* reply;
    } cases[] = {
        {-100, -80, "offer draw\n"},
        {-80, -80, "offer draw\n"},
        {-79, -80, ""},
        {0, -80, ""},
        {-200, -242, ""},
        {-242, -242, "offer draw\n"},
    };
    // A score of -200 would be accepted at the threshold -80 but not at -242, the value that
    // "rating 2200 900" leaves.
    for (const Case& c : cases) {
        lastScore = c.score;
        drawThreshold = c.threshold;
        EXPECT_EQ(run("draw"), c.reply) << c.score << " " << c.threshold;
    }
}

TEST_F(Xboard, LongWordsAreCutToTheirFields) {
    std::string longWord(200, 'x');
    std::string name = "name " + longWord;
    // The name is sent before the "ics" line, so there is no host yet and no greeting is printed.
    EXPECT_EQ(run(name.c_str()), "");
    // The word of 200 characters is cut to 63 and still ends with a terminator, or the comparison
    // would read on past the field.
    EXPECT_EQ(std::string(opponentName), std::string(63, 'x'));
    std::string ics = "ics " + longWord;
    run(ics.c_str());
    EXPECT_EQ(std::string(hostName), std::string(63, 'x'));
    // The rest of an overlong base time is skipped, so the increment after it is still read.
    std::string level = "level 40 " + longWord + " 2";
    run(level.c_str());
    EXPECT_EQ(searchLimits.timeIncrement, 2000);
    EXPECT_NE(logText().find("\nlevel 40 " + std::string(31, 'x') + " 2\n"), std::string::npos);
    // Overlong FEN fields are refused, never cut into a field that might pass.
    const BoardState before = board;
    std::string setboard = "setboard 4k3/8/8/8/8/8/8/4K2R " + std::string(50, 'w') + " " +
                           std::string(100, 'K') + " " + longWord + " 0 1";
    EXPECT_EQ(run(setboard.c_str()), "tellusererror Illegal position\n");
    EXPECT_TRUE(sameBoard(board, before, true));
}

TEST_F(Xboard, GameLogDatesHaveTheFixedTwentyFourCharacterForm) {
    runAll({"ics freechess.org", "level 40 5 2", "result 1-0 {White mates}"});
    // The day of the month is padded with a space, which keeps the date at 24 characters.
    // regex_match covers the whole log, so each of the two entries must have its own date, and the
    // remark in braces must not be written after the result.
    const std::regex expected("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:"
                              "[0-6][0-9] [0-9]{4}\nhost name = freechess.org\n\n"
                              "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:"
                              "[0-6][0-9] [0-9]{4}\nlevel 40 5 2\nRESULT 1-0\n");
    EXPECT_TRUE(std::regex_match(logText(), expected)) << logText();
}

TEST_F(Xboard, LogEntriesAreSkippedWithoutAGameLog) {
    std::fclose(gameLog);
    gameLog = nullptr;
    // The lines must still take effect without the log: the host makes the greeting below appear,
    // and the rating moves the threshold to -242.
    EXPECT_EQ(runAll({"ics host", "level 40 5 2", "rating 2200 900", "result 1-0"}), "");
    EXPECT_EQ(run("name someone"), "tellopponent Greetings from Quon 1.3 RX, have a nice game!\n");
    EXPECT_EQ(drawThreshold, -242);
}

// An interface shows the greeting to its own user as a note: it is meant only for an opponent
// on a chess server.
TEST_F(Xboard, GreetingOnlyInIcsPlay) {
    const std::string greeting = "tellopponent Greetings from Quon 1.3 RX, have a nice game!\n";
    struct Case {
        const char* ics;
        bool greets;
    };
    const Case cases[] = {
        {nullptr, false}, {"ics -", false}, {"ics", false}, {"ics freechess.org", true}};
    for (const Case& c : cases) {
        // The host is cleared first, so that a name from an earlier case or test cannot bring
        // about the greeting. A null ics stands for a dialogue in which the line is never sent.
        hostName[0] = 0;
        if (c.ics != nullptr)
            run(c.ics);
        EXPECT_EQ(run("name someone"), c.greets ? greeting : "") << (c.ics ? c.ics : "no ics");
    }
}

TEST_F(Xboard, SetboardStartsAFreshGameAndARefusalKeepsTheOldOne) {
    // "force" keeps the engine from answering, so the history holds exactly the two moves sent.
    runAll({"new", "force", "e2e4", "e7e5"});
    ASSERT_EQ(gameHistory.size(), 2);
    uint64_t signature = board.signature;
    // Refused here are an unknown piece letter, a rank of nine squares written as 45, and a board
    // of seven ranks. A bare "setboard" is passed over without an error line.
    EXPECT_EQ(run("setboard 4k3/8/8/8/8/8/8/4K2X w - - 0 1"), "tellusererror Illegal position\n");
    EXPECT_EQ(run("setboard 4k3/8/8/8/8/8/45/4K2R w - - 0 1"), "tellusererror Illegal position\n");
    EXPECT_EQ(run("setboard 4k3/8/8/8/8/8/8 w - - 0 1"), "tellusererror Illegal position\n");
    EXPECT_EQ(run("setboard"), "");
    EXPECT_EQ(gameHistory.size(), 2);
    EXPECT_EQ(plyCount, 2);
    EXPECT_EQ(board.signature, signature);

    // An accepted position prints the board, recognised here by its row of file letters, and
    // empties the history.
    std::string shown = run("setboard 4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    EXPECT_NE(shown.find("a   b   c   d   e   f   g   h"), std::string::npos);
    EXPECT_EQ(gameHistory.size(), 0);
    EXPECT_EQ(plyCount, 0);
    EXPECT_EQ(board.sideToMove, BLACK_SIDE);
    EXPECT_EQ(board.squares[7], WHITE_ROOK);
    // Nothing of the earlier game is left for a take-back to apply to the new position.
    runAll({"undo", "remove"});
    EXPECT_EQ(board.squares[7], WHITE_ROOK);
    EXPECT_EQ(board.squares[60], BLACK_KING);

    // Outside xboard mode the refusal takes the general error form and quotes the placement field
    // alone.
    searchLimits.xboardMode = 0;
    EXPECT_EQ(run("setboard 4k3/8/8/8/8/8/8/4K2Z b K - 0 1"),
              "Error (illegal position): 4k3/8/8/8/8/8/8/4K2Z\n");
}

TEST_F(XboardReply, NewThenAWhiteMoveIsAnsweredWithABlackMove) {
    std::string output = runAll({"new", "e2e4"});
    EXPECT_TRUE(std::regex_match(output, MOVE_LINE)) << output;
    // An assertion, because lastMoveText reads the last move of the history and needs the reply to
    // be there.
    ASSERT_EQ(gameHistory.size(), 2);
    EXPECT_EQ(output, "move " + lastMoveText() + "\n");
    EXPECT_EQ(board.sideToMove, WHITE_SIDE);
}

TEST_F(XboardReply, ForceSilencesTheRepliesAndGoResumesThem) {
    EXPECT_EQ(runAll({"new", "force", "e2e4", "e7e5"}), "");
    EXPECT_EQ(gameHistory.size(), 2);
    // "go" gives the engine the side on move, here White, and it moves at once: the third ply.
    std::string output = run("go");
    EXPECT_TRUE(std::regex_match(output, MOVE_LINE)) << output;
    EXPECT_EQ(computerSide, WHITE_SIDE);
    EXPECT_EQ(gameHistory.size(), 3);
    // After "go" the engine answers every move of the other side (Nf6 is legal after any
    // second move of White's).
    output = run("g8f6");
    EXPECT_TRUE(std::regex_match(output, MOVE_LINE)) << output;
    EXPECT_EQ(gameHistory.size(), 5);
    EXPECT_EQ(board.sideToMove, BLACK_SIDE);
}

TEST_F(XboardReply, ThinkingLinesComeOnlyWithPost) {
    std::string output = runAll({"new", "post", "e2e4"});
    // A thinking line is four numbers, of which only the second, the score, may be negative, and
    // then moves with a space after each. One or more of them must come before the move line.
    const std::regex thinking("([0-9]+ -?[0-9]+ [0-9]+ [0-9]+ ([^ \n]+ )+\n)+"
                              "move [a-h][1-8][a-h][1-8]\n");
    EXPECT_TRUE(std::regex_match(output, thinking)) << output;
    output = runAll({"nopost", "d2d4"});
    EXPECT_TRUE(std::regex_match(output, MOVE_LINE)) << output;
}

TEST_F(XboardReply, TableStatisticsFollowTheMoveWhenSwitchedOn) {
    // "dh" is a switch: the first one turns the statistics on, the second, before d2d4, turns them
    // off again. The move comes first in the output, so the interface does not wait for the
    // tables.
    std::string output = runAll({"new", "dh", "e2e4"});
    ASSERT_TRUE(std::regex_search(output, std::regex("^move [a-h][1-8][a-h][1-8]\n"))) << output;
    size_t table = output.find("Hash table statistics:");
    size_t pawns = output.find("pawn transposition table");
    EXPECT_NE(table, std::string::npos);
    EXPECT_NE(pawns, std::string::npos);
    EXPECT_LT(table, pawns);
    EXPECT_EQ(runAll({"dh", "d2d4"}).find("statistics"), std::string::npos);
}

TEST_F(XboardReply, PonderingEndsWhenALineArrivesAndLeavesItToBeRead) {
    runAll({"new", "hard"});
    int writeEnd = silentPipe[1];
    // The engine ponders after its reply, inside the call of run, so the line that ends it has to
    // come from another thread. Half a second leaves a search of depth 3 time to answer first.
    std::thread interface([writeEnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ssize_t written = write(writeEnd, "x", 1);
        (void)written;
    });
    std::string output = run("e2e4");
    interface.join();
    EXPECT_EQ(output.substr(0, 5), "move ") << output;
    // The position is the one after the engine's reply, not after the expected answer.
    EXPECT_EQ(gameHistory.size(), 2);
    EXPECT_EQ(board.sideToMove, WHITE_SIDE);
    // Pondering may only look whether input is waiting. Had it read the byte, the start of the
    // next command would be lost.
    EXPECT_EQ(std::fgetc(stdin), 'x');
}

} // namespace
