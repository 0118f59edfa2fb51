// The FEN file reader, "readfen" and the benchmark report.
#include "commands/fenFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "commands/state.h"
#include "commandsFixture.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "notation/textInput.h"
#include "search/iterate.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

namespace {

// FEN_DATA must stay above the two paths built from it, because globals of one source file are
// initialised in the order they are written.
const std::string FEN_DATA = std::string(QUON_TEST_DATA) + "/fen/";
const std::string THREE = FEN_DATA + "threePositions.fen";
const std::string TWO = FEN_DATA + "twoPositions.fen";

// Fixture for tests that load positions and run searches; load fills the names and the captured
// text that the checks then read.
class FenFile : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Nothing typed may cut a search short: its node count must be reproducible.
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    }

    // Loads position n of file with its output captured; the output lands in printed.
    int load(const std::string& file, int n) {
        testing::internal::CaptureStdout();
        const int found = readFenFromFile(file.c_str(), n, whiteName, blackName);
        printed = testing::internal::GetCapturedStdout();
        return found;
    }

    // Filled beforehand so that a load which fails to reset the names is noticed.
    char whiteName[PLAYER_NAME_SIZE] = "stale";
    char blackName[PLAYER_NAME_SIZE] = "stale";
    std::string printed;
};

// Castling and en passant rights are tested through the moves they allow: the text is looked up
// among the legal moves of the current board, and the index found is not needed.
bool hasLegalMove(const char* coordinate) {
    MoveList list;
    generateLegalMoves(list);
    int index = 0;
    return findMove(list, coordinate, index);
}

// Replaces the current game, since it sets up the position and then calls newGame. A caller must
// therefore compute the expected value before loading, or copy board.signature before calling
// this.
uint64_t signatureOf(const char* placement, const char* side) {
    setupFromFen(placement, side);
    const uint64_t signature = board.signature;
    newGame();
    return signature;
}

// A scratch working directory for the report; the previous one comes back at the end.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quonBenchXXXXXX";
        path = mkdtemp(pattern);
        // With a null buffer getcwd allocates the string itself, which is why it is copied and
        // then freed.
        char* current = getcwd(nullptr, 0);
        previous = current;
        std::free(current);
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~ScratchDirectory() {
        EXPECT_EQ(chdir(previous.c_str()), 0);
        // The report name may be a file or, in the last test, a directory, so both kinds of
        // removal are tried and the one that does not fit has no effect. It must be gone before
        // the scratch directory can be removed, as rmdir takes only an empty one.
        std::remove((path + "/" + BENCH_REPORT_NAME).c_str());
        rmdir((path + "/" + BENCH_REPORT_NAME).c_str());
        rmdir(path.c_str());
    }
    std::string path;

  private:
    std::string previous;
};

// Reads from the current directory, so it must be called while the ScratchDirectory is alive; a
// missing report gives an empty list.
std::vector<std::string> reportLines() {
    std::ifstream report(BENCH_REPORT_NAME);
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(FenFile, SelectedPositionComesWithTheNamesBeforeIt) {
    const uint64_t expected = signatureOf("r3k2r/8/8/8/8/8/8/R3K2R", "w");
    ASSERT_EQ(load(THREE, 2), 1);
    EXPECT_EQ(board.signature, expected);
    EXPECT_STREQ(whiteName, "Kasparov");
    EXPECT_STREQ(blackName, "Karpov");
    EXPECT_EQ(printed, "Quon> fen #2 in " + THREE +
                           ":\n\n r3k2r/8/8/8/8/8/8/R3K2R\n [White: Kasparov\n [Black: Karpov\n"
                           " wt to move next\n\n");
}

TEST_F(FenFile, NumbersZeroAndOneBothSelectTheFirstPosition) {
    const uint64_t expected = signatureOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b");
    // The board is loaded afresh for both numbers, while the expected signature was taken once
    // before the loop.
    for (int n : {0, 1}) {
        ASSERT_EQ(load(THREE, n), 1) << n;
        EXPECT_EQ(board.signature, expected);
        EXPECT_EQ(board.sideToMove, 1);
        EXPECT_STREQ(whiteName, "Carlsen");
        // Only the first word of a two-word value is read, less its last two letters.
        EXPECT_STREQ(blackName, "Viswanath");
        EXPECT_NE(printed.find(" bl to move next\n\n"), std::string::npos);
    }
}

TEST_F(FenFile, TagsAfterTheSelectedPositionAreNotRead) {
    // The names are the same as for position 2, so whatever tags follow position 3 have left them
    // alone.
    ASSERT_EQ(load(THREE, 3), 1);
    EXPECT_STREQ(whiteName, "Kasparov");
    EXPECT_STREQ(blackName, "Karpov");
}

TEST_F(FenFile, CastlingFieldWithholdsTheRightsItOmits) {
    ASSERT_EQ(load(THREE, 2), 1);
    // The king's move e1 to g1 is castling on the king's side and e1 to c1 on the queen's side;
    // with king and rooks at home in both cases, the castling field makes the difference.
    EXPECT_TRUE(hasLegalMove("e1g1"));
    EXPECT_FALSE(hasLegalMove("e1c1"));
}

TEST_F(FenFile, EnPassantFieldGrantsTheCapture) {
    ASSERT_EQ(load(THREE, 3), 1);
    EXPECT_TRUE(hasLegalMove("e5d6"));
}

TEST_F(FenFile, PositionNumbersBeyondTheFileAreNotFound) {
    const uint64_t initial = board.signature;
    // One past the end, a negative number and both ends of the int range must give the same
    // answer: the number asked for is echoed, 3 is reported as the count, and the board is
    // untouched.
    for (int n : {4, -1, INT_MAX, INT_MIN}) {
        ASSERT_EQ(load(THREE, n), 0) << n;
        EXPECT_EQ(printed, "Quon> only 3 fens present in " + THREE + ", fen #" + std::to_string(n) +
                               " not found\n");
        EXPECT_EQ(board.signature, initial);
    }
}

TEST_F(FenFile, FileErrorsAreOneLine) {
    EXPECT_EQ(load(FEN_DATA + "absent.fen", 1), 0);
    EXPECT_EQ(printed, "Quon> error opening file: " + FEN_DATA + "absent.fen\n");
    // The names are cleared even when the file cannot be opened, so "stale" does not survive.
    EXPECT_STREQ(whiteName, "");
    EXPECT_EQ(load(FEN_DATA + "noPositions.fen", 0), 0);
    EXPECT_EQ(printed,
              "Quon> only 0 fens present in " + FEN_DATA + "noPositions.fen, fen #0 not found\n");
}

TEST_F(FenFile, OverlongNameAndPlacementAreCutNotOverflowed) {
    const uint64_t initial = board.signature;
    EXPECT_EQ(load(FEN_DATA + "longFields.fen", 1), 0);
    EXPECT_EQ(std::string(whiteName), std::string(MAX_PLAYER_NAME_LENGTH, 'N'));
    EXPECT_STREQ(blackName, "x");
    // The blank before and the newline after the run of letters fix its exact length; a longer run
    // would not match.
    EXPECT_NE(printed.find(" " + std::string(FEN_TAG_PLACEMENT_SIZE - 2, 'p') + "\n"),
              std::string::npos);
    EXPECT_NE(printed.find("Quon> illegal position in fen #1 of "), std::string::npos);
    EXPECT_EQ(board.signature, initial);
}

// A field that begins with a NUL reads as an empty word: the tag is refused, nothing overruns.
TEST_F(FenFile, FieldBeginningWithANulIsRefused) {
    const uint64_t initial = board.signature;
    const std::string name = "nulField.fen";
    const char tag[] = "[FEN \"4k3/8/8/8/8/8/8/4K3 w \0\0 - 0 1\"]\n";
    // The length comes from sizeof less the closing NUL, because a string function would stop at
    // the NUL inside the tag. The temporary stream closes at the end of this statement, so the
    // file is complete before it is loaded.
    std::ofstream(name, std::ios::binary).write(tag, sizeof tag - 1);
    EXPECT_EQ(load(name, 1), 0);
    EXPECT_NE(printed.find("Quon> illegal position in fen #1 of "), std::string::npos);
    EXPECT_EQ(board.signature, initial);
    std::remove(name.c_str());
}

TEST_F(FenFile, ReadfenStartsANewGameEvenWhenLoadingFails) {
    MoveList list;
    generateLegalMoves(list);
    // Gives the game a move to lose; plyCount must be back at 0 although the file has no ninth
    // position.
    makeMove(list, 0);
    testing::internal::CaptureStdout();
    readFenCommand((" " + THREE + " 9").c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(plyCount, 0);
    // Copied first, because signatureOf on the next line resets the board and the comparison would
    // then prove nothing about readfen.
    const uint64_t loaded = board.signature;
    EXPECT_EQ(loaded, signatureOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w"));
    testing::internal::CaptureStdout();
    const uint64_t second = signatureOf("r3k2r/8/8/8/8/8/8/R3K2R", "w");
    readFenCommand((" " + THREE + " 2").c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(board.signature, second);
}

TEST_F(FenFile, BenchmarkRowsCountTheNodesOfTheSameSearches) {
    searchLimits.maxDepth = 4;
    // The same searches in the same order, the table kept from one position to the next.
    std::vector<int> nodes;
    testing::internal::CaptureStdout();
    // Node counts depend on what the hash table holds, so the reference run starts from an empty
    // one and then lets it fill from position 1 to position 2.
    clearHash();
    for (int n = 1; n <= 2; ++n) {
        MoveList line;
        ASSERT_EQ(readFenFromFile(TWO.c_str(), n, whiteName, blackName), 1);
        searchPosition(line, 0);
        // Taken at once, before the next search counts its own nodes.
        nodes.push_back(nodeCount);
        newGame();
    }
    testing::internal::GetCapturedStdout();

    ScratchDirectory scratch;
    testing::internal::CaptureStdout();
    runBenchmark(TWO.c_str());
    const std::string console = testing::internal::GetCapturedStdout();
    // The benchmark asks for one position after another until a number is not found, so this
    // message is its normal end.
    EXPECT_NE(console.find("Quon> only 2 fens present in " + TWO + ", fen #3 not found\n"),
              std::string::npos);
    EXPECT_EQ(console.find("RESULT"), std::string::npos);

    const std::vector<std::string> lines = reportLines();
    // Nine header lines, two rows, the total and the average make 13.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "RESULT OF BENCHMARK: " + TWO);
    EXPECT_EQ(lines[1], std::string(46, '='));
    EXPECT_EQ(lines[2], "");
    // The date has the 24-character form of ctime without its newline, with the colons of the time
    // at offsets 13 and 16.
    ASSERT_EQ(lines[3].size(), 24u);
    EXPECT_EQ(lines[3].substr(13, 1) + lines[3].substr(16, 1), "::");
    EXPECT_EQ(lines[4], "Version: Quon 1.3 RX");
    EXPECT_EQ(lines[5], "Search time               = 15 s");
    EXPECT_EQ(lines[6], "Search depth              = 4");
    EXPECT_EQ(lines[7], "Hash table size           = 1 MB");
    EXPECT_EQ(lines[8], "pos   score   depth    knods      time    white        black  best move");
    for (int n = 1; n <= 2; ++n) {
        int number = 0;
        double score = 0;
        int length = 0;
        int knods = 0;
        double seconds = 0;
        char white[PLAYER_NAME_SIZE];
        char black[PLAYER_NAME_SIZE];
        char move[SAN_TEXT_SIZE];
        const std::string& row = lines[8 + n];
        // The widths 79 and 15 leave room for the closing NUL and must stay below PLAYER_NAME_SIZE
        // and SAN_TEXT_SIZE. All eight fields have to be read for the row to count as well formed.
        ASSERT_EQ(std::sscanf(row.c_str(), "%d. %lf %d %d %lf %79s %79s %15s", &number, &score,
                              &length, &knods, &seconds, white, black, move),
                  8)
            << row;
        EXPECT_EQ(number, n);
        // Thousands are cut, not rounded: 1999 nodes show as 1.
        EXPECT_EQ(knods, nodes[n - 1] / 1000) << row;
        EXPECT_GE(length, 1);
        EXPECT_EQ(row.substr(0, 5), (n == 1 ? "  1. " : "  2. "));
    }
    EXPECT_STREQ(lines[10].substr(39, 10).c_str(), "      Rook");
    // The nodes are added before dividing, so the total can exceed the sum of the rows: 1600 and
    // 1700 show as 1 and 1, but together as 3.
    const int total = (nodes[0] + nodes[1]) / 1000;
    char expectedTotal[64];
    std::snprintf(expectedTotal, sizeof expectedTotal, "total:               %7d ", total);
    EXPECT_EQ(lines[11].substr(0, 29), expectedTotal);
    EXPECT_EQ(lines[12].substr(0, 22), "average search speed: ");
    EXPECT_EQ(lines[12].substr(lines[12].size() - 9), " knods/s ");
    // After the last position the benchmark must leave the initial position on the board; the copy
    // is needed because signatureOf resets it.
    const uint64_t after = board.signature;
    EXPECT_EQ(after, signatureOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w"));
}

TEST_F(FenFile, BenchmarkOfAFileWithoutPositionsWritesHeaderAndFooterOnly) {
    ScratchDirectory scratch;
    testing::internal::CaptureStdout();
    runBenchmark((FEN_DATA + "noPositions.fen").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Quon> only 0 fens present in " + FEN_DATA + "noPositions.fen, fen #1 not found\n");
    const std::vector<std::string> lines = reportLines();
    // The nine header lines and two footer lines remain. With no nodes and no time the average
    // must print as 0 instead of failing on a division by zero.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9], "total:                     0     0.000 ");
    EXPECT_EQ(lines[10], "average search speed:    0 knods/s ");
}

TEST_F(FenFile, BenchmarkGivesAnUnreadableEntryARowAndGoesOn) {
    searchLimits.maxDepth = 2;
    ScratchDirectory scratch;
    {
        // The second placement has a rank of nine pawns and is refused, while its neighbours are
        // valid, so the run has to step over it.
        std::ofstream("three.fen")
            << "[White \"First\"]\n[Black \"One\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n"
            << "[White \"Second\"]\n[Black \"Two\"]\n[FEN \"4k3/8/8/8/8/8/PPPPPPPPP/4K3 w - - 0 "
               "1\"]\n"
            << "[White \"Third\"]\n[Black \"Three\"]\n[FEN \"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1\"]\n";
    }
    // A run killed before it could finish left its report beside the earlier one.
    { std::ofstream(std::string(BENCH_REPORT_NAME) + ".new") << "left by a killed run\n"; }
    testing::internal::CaptureStdout();
    runBenchmark("three.fen");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Quon> illegal position in fen #2 of three.fen\n"), std::string::npos);
    EXPECT_NE(console.find("Quon> only 3 fens present in three.fen, fen #4 not found\n"),
              std::string::npos);
    const std::vector<std::string> lines = reportLines();
    // The refused position keeps its own row, so three rows stand between nine header and two
    // footer lines.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[9].substr(0, 5), "  1. ");
    // The names stand in their columns, as in the rows of the searched positions.
    EXPECT_EQ(lines[10], "  2. position cannot be read               Second        Two");
    EXPECT_EQ(lines[11].substr(0, 5), "  3. ");
    EXPECT_EQ(lines[11].substr(38), "      Third      Three         e5");
    EXPECT_EQ(lines[12].substr(0, 6), "total:");
    // The leftover must be gone once the run is complete; access returns nonzero when the name
    // does not exist.
    EXPECT_NE(access((std::string(BENCH_REPORT_NAME) + ".new").c_str(), F_OK), 0);
}

TEST_F(FenFile, BenchmarkThatCannotOpenAFileChangesNothing) {
    ScratchDirectory scratch;
    ASSERT_EQ(load(THREE, 2), 1);
    const uint64_t loaded = board.signature;
    // Stored for the loaded position as a marker: the later probes find it only if the table was
    // not cleared and the board still holds that position.
    storeHash(42, Move{0}, 8, EXACT);
    HashEntry entry{};

    // An unreadable position file: the earlier report survives as well.
    { std::ofstream(BENCH_REPORT_NAME) << "earlier report\n"; }
    testing::internal::CaptureStdout();
    runBenchmark("absent.fen");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Quon> error opening file: absent.fen\n");
    // The old report is intact, so nothing may be written over it before the position file has
    // been opened.
    EXPECT_EQ(reportLines(), std::vector<std::string>{"earlier report"});
    EXPECT_EQ(board.signature, loaded);
    EXPECT_TRUE(probeHash(entry));

    // A report that cannot be created.
    ASSERT_EQ(std::remove(BENCH_REPORT_NAME), 0);
    // A directory under the report's name makes creating the file fail. The old report has to be
    // removed first, since mkdir refuses a name that exists.
    ASSERT_EQ(mkdir(BENCH_REPORT_NAME, 0700), 0);
    testing::internal::CaptureStdout();
    runBenchmark(TWO.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Quon> error opening file: bench.txt\n");
    // This time the position file was readable, yet the failed report must still stop the run
    // before board or hash table change.
    EXPECT_EQ(board.signature, loaded);
    EXPECT_TRUE(probeHash(entry));
}

} // namespace
