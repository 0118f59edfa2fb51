// Shared set-up of the book tests: the start-up tables, small hash tables, a scratch working
// directory for the book and work files, and helpers that write PGN text and build books.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/bookCreate.h"
#include "book/bookFile.h"
#include "book/bookProbe.h"
#include "book/pgnReader.h"
#include "book/state.h"
#include "book/workFiles.h"
#include "commands/state.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

class BookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        initialiseTables();
        randomReset();
        allocatePawnTable(1000);
        hashEntries = 65536;
        allocateHashTable();
        newGame();
        searchLimits.xboardMode = 0;
        if (bookState.file != nullptr)
            std::fclose(bookState.file);
        bookState = BookState{nullptr, "book.bk", 5, 50, 0, 0, 0, 0, 0, 0, 0, 0};
        bookLocation[0] = 0;
        bookAvailable = false;
        workFileTag[0] = 0;
        bookRunCount = 0;
        // The work files lie beside the book in the working directory: each test gets its own.
        char pattern[] = "/tmp/quonBookTestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        ASSERT_EQ(getcwd(previousDirectory, sizeof previousDirectory), previousDirectory);
        ASSERT_EQ(chdir(scratch.c_str()), 0);
    }

    void TearDown() override {
        if (bookState.file != nullptr)
            std::fclose(bookState.file);
        bookState.file = nullptr;
        bookLocation[0] = 0;
        bookAvailable = false;
        ASSERT_EQ(chdir(previousDirectory), 0);
        std::string command = "rm -rf '" + scratch + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    static void writeFile(const char* name, const std::string& text) {
        std::ofstream out(name, std::ios::binary);
        out << text;
    }

    static std::string readFile(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Builds book.bk from the PGN text as menu option 2 does; returns what it printed.
    static std::string createFromPgn(const std::string& pgn, int depth = WHOLE_GAME,
                                     int type = ALL_MOVES) {
        writeFile("games.pgn", pgn);
        FILE* file = std::fopen("games.pgn", "r");
        EXPECT_NE(file, nullptr);
        testing::internal::CaptureStdout();
        createBook(file, depth, type);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Opens book.bk for probing; returns what the open printed.
    static std::string openQuietly() {
        testing::internal::CaptureStdout();
        bookAvailable = openBook(0);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Files written from now on are cut at bytes (SIGXFSZ ignored, so the write fails as on
    // a full disk); a negative size lifts the limit again.
    static void limitFileSize(long bytes) {
        static_cast<void>(signal(SIGXFSZ, bytes < 0 ? SIG_DFL : SIG_IGN));
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        limit.rlim_cur = bytes < 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }

    // A hundred games of two plies: ten first moves, ten answers each; 200 pairs, 110 moves.
    static std::string twoPlyGames() {
        const char* const first[] = {"a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "Na3", "Nh3"};
        const char* const second[] = {"a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6", "Na6", "Nh6"};
        std::string games;
        for (const char* white : first)
            for (const char* black : second)
                games += std::string("[Event \"x\"]\n1. ") + white + " " + black + " *\n";
        return games;
    }

    // The names in the working directory, sorted, "." and ".." left out.
    static std::vector<std::string> filesHere() {
        std::vector<std::string> names;
        DIR* listing = opendir(".");
        while (const dirent* entry = listing != nullptr ? readdir(listing) : nullptr)
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        if (listing != nullptr)
            closedir(listing);
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string writeQuietly(const std::vector<BookPosition>& positions) {
        testing::internal::CaptureStdout();
        writeBook(positions);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Plays a move given in coordinates on the board.
    static void play(const char* coordinates) {
        MoveList moves;
        MoveGenerator(board.sideToMove, ~ownMen(), moves);
        int index = -1;
        ASSERT_TRUE(findMove(moves, coordinates, index)) << coordinates;
        makeMove(moves, index);
    }

    // The move given in coordinates in the current position, as the book stores it.
    static Move moveOf(const char* coordinates) {
        MoveList moves;
        MoveGenerator(board.sideToMove, ~ownMen(), moves);
        int index = -1;
        EXPECT_TRUE(findMove(moves, coordinates, index)) << coordinates;
        return index < 0 ? Move{0} : Move{moves[index].low24()};
    }

    static BitBoard ownMen() {
        return board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    }

    // Coordinate text of a move (from, to, lower-case promotion letter).
    static std::string moveText(Move move) {
        std::string text;
        text += static_cast<char>('a' + move.from() % 8);
        text += static_cast<char>('1' + move.from() / 8);
        text += static_cast<char>('a' + move.to() % 8);
        text += static_cast<char>('1' + move.to() / 8);
        const int promotion = move.promotion() & 7;
        if (move.promotion() != 0 && promotion != PAWN && promotion != KING)
            text += static_cast<char>(pieceLetters[promotion] - 'A' + 'a');
        return text;
    }

    // The probe's move for the current position as coordinates, "" for none; output dropped.
    static std::string probeText() {
        testing::internal::CaptureStdout();
        const MoveList found = probeBook(board.signature, 0);
        std::fflush(stdout);
        testing::internal::GetCapturedStdout();
        return found.empty() ? "" : moveText(found[0]);
    }

    // The book of small.pgn that was open before a failed creation is still the book: its file
    // unchanged, open, and answering the start position.
    static void expectSmallBookKept(const std::string& before) {
        EXPECT_EQ(readFile("book.bk"), before);
        EXPECT_TRUE(bookAvailable);
        EXPECT_EQ(probeText().size(), 4u);
    }

    static std::vector<BookMove> movesWith(const std::vector<int>& frequencies) {
        std::vector<BookMove> moves;
        for (size_t k = 0; k < frequencies.size(); k++)
            moves.push_back({Move{static_cast<uint32_t>(k + 1)}, frequencies[k], 0});
        return moves;
    }

    std::string scratch;
    char previousDirectory[4096] = {};
};
