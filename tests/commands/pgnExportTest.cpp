// Saving the game as PGN: tags, start position of set-up games, numbered moves in standard
// notation, the result, the refusals, and the board left as it was.
#include "commands/pgnExport.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "board/setup.h"
#include "board/state.h"
#include "commands/dispatch.h"
#include "commands/state.h"
#include "search/state.h"
#include "startup/init.h"

namespace {

class PgnExport : public testing::Test {
  protected:
    // The board, the game history and the settings are globals that outlive a test, so each test
    // sets them back to a new game with default settings.
    void SetUp() override {
        initialiseTables();
        resetSettings();
        newGame();
    }

    static std::string run(const char* line) {
        testing::internal::CaptureStdout();
        executeCommand(line);
        return testing::internal::GetCapturedStdout();
    }

    // Plays the moves; only a result announcement may answer them.
    static void play(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            std::string answer = run(line);
            EXPECT_TRUE(answer.empty() || answer.find(" (Quon)}\n") != std::string::npos)
                << line << ": " << answer;
        }
    }

    static void setUp(const char* fen) {
        newGame();
        ASSERT_TRUE(setupFromFenRecord(fen)) << fen;
    }

    // The game text with the date tag's value replaced, so that it compares on any day.
    static std::string game() {
        std::string text;
        EXPECT_TRUE(formatPgnGame(text));
        // The text before the value, [Date ", has 7 characters, so the value starts at date + 7
        // and takes 10 characters, as YYYY.MM.DD does.
        size_t date = text.find("[Date \"");
        if (date != std::string::npos)
            text.replace(date + 7, 10, "YYYY.MM.DD");
        return text;
    }

    static std::string readFile(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// The head shared by the expected texts. It stops before the Result tag, whose value differs from
// game to game and which the SetUp and FEN tags follow.
const char* const TAGS = "[Event \"Quon game\"]\n[Site \"?\"]\n[Date \"YYYY.MM.DD\"]\n"
                         "[Round \"-\"]\n[White \"?\"]\n[Black \"?\"]\n";

} // namespace

TEST_F(PgnExport, FinishedGameHasNumberedMovesAndItsResult) {
    // The moves are typed without check or mate signs; the # comes from the export. Black mates,
    // so 0-1 stands both in the tag and after the last move.
    play({"f3", "e5", "g4", "Qh4"});
    EXPECT_EQ(game(), std::string(TAGS) + "[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n\n");
}

TEST_F(PgnExport, GameInProgressEndsWithAStar) {
    EXPECT_EQ(game(), std::string(TAGS) + "[Result \"*\"]\n\n*\n\n");
    play({"e4", "e5", "Nf3", "Nc6", "Bb5", "Nf6", "O-O", "Nxe4", "Re1", "Nd6", "Nc3", "Nxb5",
          "Nxe5", "Nxe5", "Rxe5"});
    // The first line of moves has 78 characters and another " 8." would make it 81, so the text
    // breaks there. A line feed then stands in place of the blank.
    EXPECT_EQ(game(), std::string(TAGS) + "[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 4. "
                                          "O-O Nxe4 5. Re1 Nd6 6. Nc3 Nxb5 7. Nxe5 Nxe5\n"
                                          "8. Rxe5+ *\n\n");
}

TEST_F(PgnExport, SetUpGameCarriesItsPositionAndStartsWithBlack) {
    // Black to move; White keeps only the king-side castling; the first move takes en passant.
    setUp("4k3/8/8/8/3pP3/8/8/R3K2R b K e3 0 1");
    // After castling both rooks can reach e1, and after Ra2 both can reach e2, so Rfe1 and Rexe2
    // need their file letter; Ra2 needs none.
    play({"dxe3", "O-O", "e2", "Rfe1", "Kd7", "Ra2", "Kc6", "Rexe2"});
    const uint64_t signature = board.signature;
    EXPECT_EQ(game(), std::string(TAGS) +
                          "[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/3pP3/8/8/R3K2R b K e3 0 "
                          "1\"]\n\n1... dxe3 2. O-O e2 3. Rfe1 Kd7 4. Ra2 Kc6 5. Rexe2 *\n\n");
    EXPECT_EQ(board.signature, signature);
    EXPECT_EQ(gameHistory.size(), 8);
    EXPECT_EQ(plyCount, 8);
}

TEST_F(PgnExport, BlackToMoveFromTheInitialPositionIsASetUpGame) {
    // The command gives Black the move in the initial position. A PGN reader without a FEN tag
    // would start with White, so the position must be written although no man has moved.
    play({"black", "e5"});
    EXPECT_NE(game().find("[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 "
                          "1\"]\n\n1... e5 *\n"),
              std::string::npos);
}

TEST_F(PgnExport, SaveAppendsAndRefusesWhatItCannotWrite) {
    // mkdtemp writes the real name over the six X, so this must be a writable array.
    char directory[] = "/tmp/quonPgnExportXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string file = std::string(directory) + "/games.pgn";
    const std::string command = "save " + file;
    play({"e4", "e5"});
    EXPECT_EQ(run(command.c_str()), "game saved to " + file + "\n");
    play({"Qh5", "Nc6", "Bc4", "Nf6", "Qxf7"});
    EXPECT_EQ(run(command.c_str()), "game saved to " + file + "\n");
    const std::string saved = readFile(file.c_str());
    // The first save's text ends with the star and the second save's tags follow it, which shows
    // that the file was appended to and not written anew.
    EXPECT_NE(saved.find("\n\n1. e4 e5 *\n\n[Event "), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"),
              std::string::npos)
        << saved;

    EXPECT_EQ(run("save"), "Error (save needs a file name)\n");
    EXPECT_EQ(run("save   "), "Error (save needs a file name)\n");
    const std::string toDirectory = std::string("save ") + directory;
    EXPECT_EQ(run(toDirectory.c_str()),
              std::string("Error (cannot write file): ") + directory + "\n");
    EXPECT_EQ(run("save /nonexistent/directory/games.pgn"),
              "Error (cannot write file): /nonexistent/directory/games.pgn\n");
    const std::string longName = "save " + std::string(300, 'n');
    EXPECT_EQ(run(longName.c_str()).rfind("Error (file name too long): nnn", 0), 0u);
    std::remove(file.c_str());
    // rmdir succeeds only on an empty directory, so the refused saves left nothing in it.
    EXPECT_EQ(rmdir(directory), 0);
}

TEST_F(PgnExport, GameWithAPassedMoveIsNoPgnGame) {
    // After e4 it is Black's turn, but "white" hands the move back to White. Two moves of White in
    // a row cannot be numbered as a PGN game, and the pass itself is not counted in the history.
    play({"e4", "white", "d4"});
    std::string text;
    const uint64_t signature = board.signature;
    EXPECT_FALSE(formatPgnGame(text));
    EXPECT_EQ(board.signature, signature);
    EXPECT_EQ(gameHistory.size(), 2);
    EXPECT_EQ(run("save /tmp/quonNeverWritten.pgn"),
              "Error (not saved): a side passed its move, the game is no PGN game\n");
    EXPECT_EQ(std::fopen("/tmp/quonNeverWritten.pgn", "r"), nullptr);
}
