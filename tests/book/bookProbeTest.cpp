// The probe: the weighted choice with its threshold and selectivity, the draws, and finding
// positions in books of one, a few and many positions.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "bookFixture.h"

namespace {

// Sums in 64 bits and passes the full count of moves, so the weights come from selectivity alone,
// with no move cut off first.
std::vector<long long> weightsOf(const std::vector<BookMove>& moves, int selectivity) {
    long long total = 0;
    for (const BookMove& entry : moves)
        total += entry.frequency;
    return scaleFrequencies(moves, static_cast<int>(moves.size()), total, selectivity);
}

} // namespace

// Total 100, mean 25. Below 50 the distance to the mean is scaled by selectivity / 50: at 25, 60
// becomes 25 + 17 = 42 and 10 becomes 25 - 7 = 18, halves being dropped. Above 50 weight shifts to
// the first move: at 75, 60 gains half of the missing 40, and the others are halved. At -50 the
// order turns round, and the first weight, 25 - 35 = -10, is raised to 1.
TEST_F(BookTest, WorkedExampleGivesTheWeightsOfEachSelectivity) {
    const std::vector<BookMove> moves = movesWith({60, 25, 10, 5});
    // The cutoff is 5, and the move with frequency 5 still counts: a move stays when its frequency
    // equals the cutoff.
    EXPECT_EQ(movesAtCutoff(moves, 100 * 5 / 100), 4);
    const struct {
        int selectivity;
        std::vector<long long> weights;
    } cases[] = {
        {50, {60, 25, 10, 5}}, {25, {42, 25, 18, 15}}, {0, {25, 25, 25, 25}},
        {75, {80, 12, 5, 2}},  {100, {100, 0, 0, 0}},  {-50, {1, 25, 40, 45}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weightsOf(moves, c.selectivity), c.weights) << c.selectivity;
    EXPECT_EQ(movesAtCutoff(moves, 100 * 30 / 100), 1);
    EXPECT_EQ(movesAtCutoff(moves, 100 * 101 / 100), 0);
}

TEST_F(BookTest, DrawPicksTheFirstMoveWhoseRunningSumReachesIt) {
    // The running sums are 60, 85, 95 and 100. A draw equal to a sum still belongs to that move,
    // so 60 picks move 0 and 61 picks move 1; a draw of 0 also falls to the first.
    const std::vector<long long> weights = {60, 25, 10, 5};
    const std::vector<std::pair<long long, int>> draws = {{0, 0},  {60, 0}, {61, 1}, {85, 1},
                                                          {86, 2}, {95, 2}, {96, 3}, {100, 3}};
    for (const auto& [draw, chosen] : draws)
        EXPECT_EQ(pickWeighted(weights, draw), chosen) << draw;
    EXPECT_EQ(pickWeighted({1, 1}, 1), 0);
    EXPECT_EQ(pickWeighted({1, 1}, 2), 1);
    // Moves of weight 0 add nothing to the sum, so the first move has reached 100 before they are
    // considered.
    EXPECT_EQ(pickWeighted({100, 0, 0, 0}, 100), 0);
}

TEST_F(BookTest, DrawComesFromThreeValuesOfTheRandomStream) {
    randomReset();
    const uint32_t r1 = static_cast<uint32_t>(randomNext());
    const uint32_t r2 = static_cast<uint32_t>(randomNext());
    const uint32_t r3 = static_cast<uint32_t>(randomNext());
    // The modulus is one more than the argument, so both 0 and 100 can be drawn. Unsigned 32-bit
    // arithmetic lets the high bits of the shifted values fall away without overflow.
    const uint32_t expected = ((r3 << 30) ^ (r2 << 15) ^ r1) % 101u;
    // Rewinding the stream makes drawBookRandom start from the same three values.
    randomReset();
    EXPECT_EQ(drawBookRandom(100), expected);
    EXPECT_EQ(drawBookRandom(0), 0);
}

TEST_F(BookTest, ChoiceOfOneOrOneLeftDrawsNothing) {
    // The comma expression rewinds the stream and keeps its first value. If that value still comes
    // out at the end, none of the choices in between consumed one.
    const int next = (randomReset(), randomNext());
    bookState.bookThreshold = 30;
    randomReset();
    // The cutoff is 30 of 100, which leaves only the move with 60.
    EXPECT_EQ(chooseBookMove(movesWith({60, 25, 10, 5}), false), 0);
    EXPECT_EQ(chooseBookMove(movesWith({7}), false), 0);
    bookState.bookThreshold = 101;
    // With a total of 102 the cutoff is 102 * 101 / 100 = 103, so no move reaches it; the choice
    // falls back to index 0, again without a draw.
    EXPECT_EQ(chooseBookMove(movesWith({2, 50, 50}), false), 0);
    EXPECT_EQ(randomNext(), next);
}

TEST_F(BookTest, ChoiceStaysWithinTheMovesWhateverTheNumbers) {
    // The lists cover a total of zero, negative frequencies and sums beyond the range of int in
    // both directions. Each is tried with all pairs of ten thresholds and ten selectivities, and
    // the index must stay valid because the caller uses it to pick a move.
    const std::vector<std::vector<int>> frequencies = {
        {0, 0},       {-5, -3},           {INT_MAX, INT_MAX, INT_MAX},
        {1, INT_MIN}, {INT_MIN, INT_MIN}, {3, 0, -1}};
    const int settings[] = {INT_MIN, -1000, -1, 0, 49, 50, 51, 100, 1000, INT_MAX};
    for (const std::vector<int>& f : frequencies)
        for (int threshold : settings)
            for (int selectivity : settings) {
                bookState.bookThreshold = threshold;
                bookState.bookSelectivity = selectivity;
                const int chosen = chooseBookMove(movesWith(f), false);
                EXPECT_GE(chosen, 0);
                EXPECT_LT(chosen, static_cast<int>(f.size()));
            }
}

TEST_F(BookTest, VerboseProbeListsEveryStepOfTheChoice) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    randomReset();
    // The draw is worked out in advance, and the stream rewound so that the probe meets the same
    // one. With weights 2 and 1, draws 0 to 2 select e4 and 3 selects Nf3.
    const long long draw = drawBookRandom(3);
    randomReset();
    testing::internal::CaptureStdout();
    const MoveList found = probeBook(board.signature, 1);
    const std::string chosen = draw <= 2 ? "e4" : "Nf3";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "book move(s) found:\n"
              " 1: e4 (2x)\n"
              " 2: Nf3 (1x)\n"
              "total frequency = 3, book threshold = 5%, cutoff frequency = 0\n"
              "nrMovs left = 2, updated total frequency = 3, book selectivity = 50\n"
              "frequencies scaled: \n"
              " 1: e4 (2x)\n"
              " 2: Nf3 (1x)\n"
              "updated total frequency = 3, 'randomized' selection = " +
                  std::to_string(draw) + "\nselected move: " + chosen + "\n");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(moveText(found[0]), draw <= 2 ? "e2e4" : "g1f3");
}

TEST_F(BookTest, PlayLineShowsTheMoveItsFrequencyAndTheTotal) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    play("e2e4");
    play("e7e5");
    testing::internal::CaptureStdout();
    EXPECT_EQ(probeBook(board.signature, 0).size(), 1);
    const std::string console = testing::internal::GetCapturedStdout();
    // The probe's own milliseconds vary, so the play line is matched as a pattern.
    EXPECT_TRUE(std::regex_match(console, std::regex("Nf3 \\(1/1:[0-9]+ms\\)\n"))) << console;
    searchLimits.xboardMode = 1;
    newGame();
    testing::internal::CaptureStdout();
    probeBook(board.signature, 0);
    const std::string xboard = testing::internal::GetCapturedStdout();
    // The stream is not rewound here, so either move of the initial position may be chosen; each
    // has to come with its own frequency out of the total of 3.
    EXPECT_TRUE(xboard.rfind("0 0 0 0 e4 (2/3:", 0) == 0 ||
                xboard.rfind("0 0 0 0 Nf3 (1/3:", 0) == 0)
        << xboard;
    EXPECT_EQ(xboard.substr(xboard.size() - 4), "ms)\n");
}

TEST_F(BookTest, ProbeAnswersOnlyPositionsOfTheBook) {
    createFromPgn(readFile(QUON_TEST_DATA "/book/small.pgn"));
    play("e2e4");
    play("c7c5");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(probeBook(board.signature, 1).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no book move found\n");
    // Clearing the flag is enough to silence the probe: even in verbose mode it prints nothing,
    // unlike the miss in an open book above.
    bookAvailable = false;
    newGame();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(probeBook(board.signature, 1).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(BookTest, BookOfOnePositionFindsItAndNothingElse) {
    const uint64_t start = board.signature;
    writeQuietly({{start, {{moveOf("d2d4"), 4, 0}}}});
    openQuietly();
    EXPECT_EQ(probeText(), "d2d4");
    // With one position the lowest and highest signature in the book coincide. Both direct
    // neighbours and the two ends of the 64-bit range must miss.
    for (uint64_t other : {start - 1, start + 1, uint64_t{0}, ~uint64_t{0}}) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(probeBook(other, 0).empty());
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(BookTest, InterpolationFindsEverySignatureOfALargeBook) {
    // The fixed seed gives the same keys in each run.
    std::mt19937_64 generator(7);
    std::vector<uint64_t> signatures(5000);
    for (uint64_t& signature : signatures)
        signature = generator();
    // Crowd some keys together and onto the ends of the range.
    signatures[0] = 0;
    signatures[1] = ~uint64_t{0};
    // These 38 keys are consecutive, while the random ones lie far apart, so an estimate of the
    // place from the key's value is badly off around them.
    for (int k = 2; k < 40; k++)
        signatures[k] = 0x1234567800000000ULL + static_cast<uint64_t>(k);
    std::sort(signatures.begin(), signatures.end());
    std::vector<BookPosition> positions;
    // The stored move is the position's index, so a hit on the wrong position shows up in
    // found[0].uInt.
    for (size_t k = 0; k < signatures.size(); k++)
        positions.push_back({signatures[k], {{Move{static_cast<uint32_t>(k & 0xFFFFFF)}, 1, 0}}});
    writeQuietly(positions);
    openQuietly();
    ASSERT_TRUE(bookAvailable);
    testing::internal::CaptureStdout();
    for (size_t k = 0; k < signatures.size(); k++) {
        const MoveList found = probeBook(signatures[k], 0);
        ASSERT_EQ(found.size(), 1) << k;
        EXPECT_EQ(found[0].uInt, k & 0xFFFFFF);
        // The key one higher must miss, unless it is itself the next key, as inside the crowded
        // run. The last key is left out because adding 1 to it wraps round to 0, which is in the
        // book.
        if (k + 1 < signatures.size() && signatures[k] + 1 != signatures[k + 1]) {
            EXPECT_TRUE(probeBook(signatures[k] + 1, 0).empty()) << k;
        }
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(BookTest, StoredMoveThatIsIllegalOnTheBoardIsNeverOffered) {
    // The king went to f1 and back: the signature is the book's, but castling is gone.
    createFromPgn("[Result \"1-0\"]\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 1-0\n");
    // These six plies reach the position for which the book's game stores O-O.
    for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"})
        play(move);
    const uint64_t bookPosition = board.signature;
    for (const char* move : {"e1f1", "e8f8", "f1e1", "f8e8"})
        play(move);
    // The test depends on this: the king moves must bring back the very same signature, or the
    // probe would simply miss and legality would not be tried.
    ASSERT_EQ(board.signature, bookPosition);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(probeBook(board.signature, 0).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A book move back into a position of the game is skipped, whether the position came up in the
// middle of the game or was its starting position; the other moves of the position stay.
TEST_F(BookTest, BookMoveIntoAPositionOfTheGameIsSkipped) {
    // Ng8 occurs three times against one Qe7, so without the skip it would be the likelier answer
    // in the third case.
    const std::string lines = "[Event \"x\"]\n1. e4 e5 2. Nf3 Nf6 3. Ng1 Ng8 *\n";
    createFromPgn(lines + lines + lines +
                  "[Event \"x\"]\n1. e4 e5 2. Nf3 Nf6 3. Ng1 Qe7 *\n"
                  "[Event \"x\"]\n1. c4 c5 2. Nc3 Nc6 3. Nb1 Nb8 *\n"
                  "[Event \"x\"]\n1. Nf3 Nf6 2. Ng1 Ng8 *\n");
    // After 3. Ng1 in the first line, Ng8 would repeat the position after 1. e4 e5, so Qe7
    // remains. The c4 line has nothing but Nb8, which repeats too, so there is no answer. In the
    // last case the board is back at the start, where Nf3 would repeat the position after the
    // first ply, leaving e4 and c4.
    const struct {
        std::vector<const char*> played;
        std::vector<std::string> answers; // "" for none
    } cases[] = {
        {{"e2e4", "e7e5"}, {"g1f3"}},
        {{"e2e4", "e7e5", "g1f3"}, {"g8f6"}},
        {{"e2e4", "e7e5", "g1f3", "g8f6", "f3g1"}, {"d8e7"}},
        {{"c2c4", "c7c5", "b1c3", "b8c6", "c3b1"}, {""}},
        {{"g1f3", "g8f6", "f3g1"}, {""}},
        {{"g1f3", "g8f6", "f3g1", "f6g8"}, {"e2e4", "c2c4"}},
    };
    for (const auto& c : cases) {
        newGame();
        for (const char* move : c.played)
            play(move);
        // Choices between several moves are random, so one probe could miss a wrongly offered move
        // by chance; repeated probes take further values from the stream.
        for (int draw = 0; draw < 8; draw++) {
            const std::string answer = probeText();
            EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), answer), c.answers.end())
                << answer << " after " << c.played.size() << " plies, draw " << draw;
        }
    }
}
