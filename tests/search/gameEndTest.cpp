/*
 * Puts games into finished, unfinished and hopeless states and compares what checkResign returns,
 * prints and writes to the game log. The fixture lends the engine a temporary file through
 * gameLog, and its helper check reads that file back and swaps in an empty one, so one test can
 * check several results in a row. Positions come from FEN strings or played moves, while the
 * fifty-move and stalemate cases write plyCount and the history arrays directly. The last test
 * calls checkGameEnd itself, with no log set.
 */
#include "search/gameEnd.h"

#include <cstdio>

#include "search/alphaBeta.h"
#include "searchFixture.h"
#include "startup/state.h"

namespace {

class GameEnd : public SearchFixture {
  public:
    void SetUp() override {
        SearchFixture::SetUp();
        log = std::tmpfile();
        gameLog = log;
    }
    // Takes the pointer away from the engine before the file closes. The close goes through log,
    // so it also works after a test has set gameLog to null.
    void TearDown() override {
        gameLog = nullptr;
        std::fclose(log);
    }

    // checkResign's answer, its standard output and what it wrote to a fresh log.
    int check(std::string& shown, std::string& logged) {
        testing::internal::CaptureStdout();
        int over = checkResign();
        shown = testing::internal::GetCapturedStdout();
        // The stream was last written to; C requires a repositioning before it may be read, and
        // the reading has to start at the first byte.
        std::rewind(log);
        logged.clear();
        int c;
        while ((c = std::fgetc(log)) != EOF)
            logged += static_cast<char>(c);
        // Closing a tmpfile deletes it, so the next call starts from an empty log. gameLog has to
        // follow at once, or the engine would write to a closed stream.
        std::fclose(log);
        log = std::tmpfile();
        gameLog = log;
        return over;
    }

    FILE* log = nullptr;
};

TEST_F(GameEnd, EachResultHasItsLineOnScreenAndInTheLog) {
    struct Case {
        const char* fen;
        const char* shown;
        const char* logged;
    } cases[] = {
        {"4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", "0-1 {Black mates (Quon)}\n", "0-1 {Black mates}\n"},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "1-0 {White mates (Quon)}\n", "1-0 {White mates}\n"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate (Quon)}\n", "1/2-1/2 {Stalemate}\n"},
        {"8/8/3k4/8/8/4K3/8/8 w - - 0 1", "1/2-1/2 {Insufficient material (Quon)}\n",
         "1/2-1/2 {Insufficient material}\n"},
        {"8/8/3k4/8/8/4K3/8/6N1 w - - 0 1", "", ""}, // a single knight plays on
        {"8/8/3k4/8/8/4K3/7p/8 w - - 0 1", "", ""},
    };
    for (const auto& c : cases) {
        setPosition(c.fen);
        std::string shown, logged;
        int over = check(shown, logged);
        // An empty expected text also means that the game goes on, so one column gives both the
        // output and the return value.
        EXPECT_EQ(over, c.shown[0] != '\0') << c.fen;
        EXPECT_EQ(shown, c.shown) << c.fen;
        EXPECT_EQ(logged, c.logged) << c.fen;
    }
}

TEST_F(GameEnd, RepetitionEndsTheGameAtTheThirdRecordedOccurrence) {
    std::string shown, logged;
    // Four plies bring both knights home. After these eight the starting position stands on the
    // board for the third time, yet the game continues; the next four plies complete the count.
    playAll({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(check(shown, logged), 0); // 4. Ng1 Ng8: only two recorded occurrences
    EXPECT_EQ(shown, "");
    playAll({"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(check(shown, logged), 1); // 6. Ng1 Ng8
    EXPECT_EQ(shown, "1/2-1/2 {Draw by Repetition (Quon)}\n");
    EXPECT_EQ(logged, "1/2-1/2 {Draw by Repetition}\n");
}

TEST_F(GameEnd, FiftyMoveRuleNeedsOneHundredAndOneReversiblePlies) {
    setPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    std::string shown, logged;
    for (int plies : {100, 101}) {
        plyCount = plies;
        for (int i = 0; i < plies; ++i) {
            reversibleHistory[i] = 1;
            // Distinct signatures keep the repetition rule out of it, so only the number of
            // reversible plies can end the game.
            signatureHistory[i] = 5000 + i;
        }
        EXPECT_EQ(check(shown, logged), plies == 101);
    }
    EXPECT_EQ(shown, "1/2-1/2 {Draw by 50 Move Rule (Quon)}\n");
    plyCount = 0;
}

TEST_F(GameEnd, StalemateComesBeforeRepetition) {
    setPosition("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    plyCount = 5;
    for (int i = 0; i < 5; ++i) {
        reversibleHistory[i] = 1;
        // Five records equal to the board would satisfy the repetition rule too, so the printed
        // line shows which test is made first.
        signatureHistory[i] = board.signature;
    }
    std::string shown, logged;
    EXPECT_EQ(check(shown, logged), 1);
    EXPECT_EQ(shown, "1/2-1/2 {Stalemate (Quon)}\n");
    plyCount = 0;
}

TEST_F(GameEnd, ResignationNeedsALostScoreTimeOnTheClockAndNoNearMate) {
    struct Case {
        int score, threshold, clock;
        bool resigns;
    } cases[] = {
        {-700, -600, 90000, true},    {-600, -600, 90000, true},  {-700, -600, 60000, false},
        {-9980, -600, 90000, false},  {-9967, -600, 90000, true}, {-599, -600, 90000, false},
        {-700, -99999, 90000, false},
    };
    // The resignation is the game's result for the log: the engine plays White here.
    computerSide = WHITE_SIDE;
    // The threshold itself resigns and one point above it does not: -600 against -599. The clock
    // must exceed 60000, and a score as low as -9980 plays on to the mate while -9967 still
    // resigns.
    for (const auto& c : cases) {
        resignSent = 0;
        lastScore = c.score;
        resignThreshold = c.threshold;
        searchLimits.engineClock = c.clock;
        std::string shown, logged;
        EXPECT_EQ(check(shown, logged), 0);
        EXPECT_EQ(shown, c.resigns ? "resign\n" : "") << c.score << " " << c.clock;
        EXPECT_EQ(logged, c.resigns ? "0-1 {White resigns}\n" : "");
    }
    setPosition("4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1");
    resignSent = 0;
    lastScore = -700;
    resignThreshold = -600;
    searchLimits.engineClock = 90000;
    std::string shown, logged;
    // Resigning alone returns 0, as in the table above; the 1 comes from the mate, whose line
    // follows the resignation.
    EXPECT_EQ(check(shown, logged), 1);
    EXPECT_EQ(shown, "resign\n0-1 {Black mates (Quon)}\n");
    // Once per game: the interface has ended it at the first.
    EXPECT_EQ(check(shown, logged), 1);
    EXPECT_EQ(shown, "0-1 {Black mates (Quon)}\n");
    // resignSent is not reset by hand here, so the second "resign" shows that newGame clears it.
    newGame();
    lastScore = -700;
    EXPECT_EQ(check(shown, logged), 0);
    EXPECT_EQ(shown, "resign\n");
}

TEST_F(GameEnd, MissingLogIsSkipped) {
    setPosition("8/8/3k4/8/8/4K3/8/8 w - - 0 1");
    gameLog = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkGameEnd(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1/2-1/2 {Insufficient material (Quon)}\n");
}

} // namespace
