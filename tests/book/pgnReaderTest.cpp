// The PGN reader: tags and results, commentary of every kind, move numbers, the renderings a
// token is matched against, and the skip to the next game.
#include <algorithm>
#include <string>
#include <vector>

#include "bookFixture.h"

namespace {

// One row of a table test. A row's expected moves may stand in game order, because both sides of
// the comparison go through sorted().
struct PgnCase {
    const char* what;
    const char* pgn;
    // Counted in half-moves: depth 2 keeps e2e4 and e7e5 of a game that goes on with Nf3 Nc6.
    int depth;
    int type;
    const char* expected; // collected moves in coordinates, blank-separated
};

} // namespace

// Two ways into the reader: collect() runs a whole PGN text through readPgn(), while matched() and
// rendering() work on single moves of the global board, which a test sets with setFen() first.
class PgnReaderTest : public BookTest {
  protected:
    // Reads pgn in create mode; returns the collected moves in coordinates. The collection
    // comes back sorted by the work file's order, so the moves are listed alphabetically.
    std::string collect(const std::string& pgn, int depth, int type,
                        std::string* output = nullptr) {
        writeFile("case.pgn", pgn);
        FILE* file = std::fopen("case.pgn", "r");
        EXPECT_NE(file, nullptr);
        std::vector<PositionMove> pairs;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(readPgn(file, false, pairs, depth, type, saveTmpData));
        // Pushes out what stdio still buffers, so that the reader's last output lands in the
        // capture that ends on the next line.
        std::fflush(stdout);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output)
            *output = printed;
        std::fclose(file);
        // Keeps the pairs in the order readPgn() left them, for the test that compares positions
        // as well as moves.
        lastPairs = pairs;
        std::vector<std::string> moves;
        for (const PositionMove& pair : pairs)
            moves.push_back(moveText(pair.move));
        return sorted(moves);
    }

    // Takes the words by value, so the caller's list keeps its order. Duplicates stay: a move
    // collected twice does not equal a text that names it once.
    static std::string sorted(std::vector<std::string> words) {
        std::sort(words.begin(), words.end());
        std::string text;
        for (const std::string& word : words)
            text += (text.empty() ? "" : " ") + word;
        return text;
    }

    // The moves of a blank-separated text, alphabetically.
    static std::string sorted(const char* text) {
        std::vector<std::string> words;
        std::string word;
        // The loop has no end condition because the terminating zero must still close the last
        // word: in "e2e4 e7e5" the blank stores e2e4, the zero stores e7e5 and then breaks.
        for (const char* c = text;; c++) {
            if (*c == ' ' || *c == '\0') {
                // An empty word is dropped, so an empty text gives "", which is also what a
                // collection without moves gives.
                if (!word.empty())
                    words.push_back(word);
                word.clear();
                if (*c == '\0')
                    break;
            } else {
                word += *c;
            }
        }
        return sorted(words);
    }

    // Index of the move token names in the current position, as coordinates, or "".
    static std::string matched(const char* token) {
        MoveList moves;
        // The mask leaves out the squares of the mover's own men. The list may still hold moves
        // that expose the king: rendering() finds the pinned knight's f3d2 in such a list and gets
        // "illg" for it.
        MoveGenerator(board.sideToMove, ~ownMen(), moves);
        const int index = findPgnMove(moves, token);
        return index < 0 ? "" : moveText(moves[index]);
    }

    // Text number variant that matchSan() writes for one move. Variant 0 leaves pinned men out
    // when it decides on disambiguation and variant 1 counts them, as the pinned knight test
    // shows.
    static std::string rendering(const char* coordinates, int variant) {
        MoveList moves;
        MoveGenerator(board.sideToMove, ~ownMen(), moves);
        int index = -1;
        EXPECT_TRUE(findMove(moves, coordinates, index)) << coordinates;
        char text[CANDIDATE_SIZE];
        matchSan(moves, index, variant, text);
        return text;
    }

    // Starts from a new game with an empty history, so that nothing of the position before is left
    // when the record is set up.
    static void setFen(const char* fen) {
        newGame();
        clearGameHistory();
        ASSERT_TRUE(setupFromFenRecord(fen)) << fen;
    }

    std::vector<PositionMove> lastPairs;
};

// The types that ask for a result keep the winner's moves alone: 1-0 leaves e2e4 g1f3, and 0-1
// leaves e7e5 b8c6. A draw gives both sides' moves or none, depending on the type.
TEST_F(PgnReaderTest, GamesAreCollectedByDepthAndResult) {
    const char* win = "[Event \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n";
    const char* draw = "[Result \"1/2-1/2\"]\n1. e4 e5 2. Nf3 Nc6 1/2-1/2\n";
    const char* loss = "[Result \"0-1\"]\n1. e4 e5 2. Nf3 Nc6 0-1\n";
    // The text ends in 1-0 but has no Result tag. The two filtering types collect nothing from it,
    // so the result is taken from the tag and not from the closing token.
    const char* untagged = "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n";
    const std::vector<PgnCase> cases = {
        {"depth 2", win, 2, ALL_MOVES, "e2e4 e7e5"},
        {"whole game", win, WHOLE_GAME, ALL_MOVES, "e2e4 e7e5 g1f3 b8c6"},
        {"white's win", win, WHOLE_GAME, WINS_ONLY, "e2e4 g1f3"},
        {"black's win", loss, WHOLE_GAME, WINS_AND_DRAWS, "e7e5 b8c6"},
        {"draw with draws", draw, WHOLE_GAME, WINS_AND_DRAWS, "e2e4 e7e5 g1f3 b8c6"},
        {"draw with wins only", draw, WHOLE_GAME, WINS_ONLY, ""},
        {"no Result tag, wins", untagged, WHOLE_GAME, WINS_ONLY, ""},
        {"no Result tag, draws", untagged, WHOLE_GAME, WINS_AND_DRAWS, ""},
        {"no Result tag, all", untagged, WHOLE_GAME, ALL_MOVES, "e2e4 e7e5 g1f3 b8c6"},
        {"unknown type", win, WHOLE_GAME, 4, ""},
        {"unfinished", "[Result \"*\"]\n1. d4 d5 *\n", WHOLE_GAME, WINS_AND_DRAWS, ""},
    };
    for (const PgnCase& c : cases)
        EXPECT_EQ(collect(c.pgn, c.depth, c.type), sorted(c.expected)) << c.what;
}

TEST_F(PgnReaderTest, CommentaryOfEveryKindIsSkippedWhole) {
    // Most rows put a bracket of one kind inside commentary of another. In "(1. d4 { ) } d5) e5"
    // the parenthesis in braces must not close the variation, or d5 would be read as Black's reply
    // instead of e5. Depth 99 is more than any of these games needs, so it cuts nothing off.
    const std::vector<PgnCase> cases = {
        {"comment with parentheses", "1. e4 {a (b) c} e5 2. Nf3 *", 99, 3, "e2e4 e7e5 g1f3"},
        {"variation with a comment", "1. e4 e5 (1... c5 {Sicilian} 2. Nf3) 2. Nf3 *", 99, 3,
         "e2e4 e7e5 g1f3"},
        {"nested variations", "1. e4 (1. d4 d5 (1... Nf6 2. c4)) e5 2. Nf3 *", 99, 3,
         "e2e4 e7e5 g1f3"},
        {"unbalanced parentheses in comments", "1. e4 { 1) e4 } e5 { :) } 2. Nf3 *", 99, 3,
         "e2e4 e7e5 g1f3"},
        {"variation closing inside a comment", "1. e4 (1. d4 { ) } d5) e5 2. Nf3 *", 99, 3,
         "e2e4 e7e5 g1f3"},
        {"clock annotations", "1. e4 {[%clk 0:05:00]} e5 {[%clk 0:04:59] [ } 2. Nf3 *", 99, 3,
         "e2e4 e7e5 g1f3"},
        {"line comments", "1. e4 ; best by test ) { (\ne5 2. Nf3 *", 99, 3, "e2e4 e7e5 g1f3"},
        {"annotation glyphs", "1. e4 $1 e5 $14 2. Nf3 $2 Nc6 $146 *", 99, 3, "e2e4 e7e5 g1f3 b8c6"},
        {"commentary glued to moves", "1. e4{good} e5(1... c5) 2. Nf3$1 *", 99, 3,
         "e2e4 e7e5 g1f3"},
        {"comment between the tags", "[Event \"a\"]\n{note}\n[Result \"1-0\"]\n1. e4 1-0", 99,
         WINS_ONLY, "e2e4"},
    };
    for (const PgnCase& c : cases)
        EXPECT_EQ(collect(c.pgn, c.depth, c.type), sorted(c.expected)) << c.what;
}

TEST_F(PgnReaderTest, MoveNumbersCastlingAndDisambiguationAreRead) {
    // Two knights can reach the square at both 10... Nbd7 and 11. Nbd2, and the file letter picks
    // the one from b8 and the one from b1. The repeated number in "12... Re8" must be skipped like
    // the others. Castling is collected as the king's move, e1g1 and e8g8.
    const char* ruyLopez = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 "
                           "7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 "
                           "12... Re8 13. Nf1 *";
    EXPECT_EQ(collect(ruyLopez, WHOLE_GAME, ALL_MOVES),
              sorted("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 "
                     "c2c3 e8g8 h2h3 c6b8 d2d4 b8d7 b1d2 c8b7 b3c2 f8e8 d2f1"));
    // Here the numbers are glued to the moves, with one dot or three, and no result token closes
    // the game.
    EXPECT_EQ(collect("1.e4 1...e5 2.Nf3", WHOLE_GAME, ALL_MOVES), sorted("e2e4 e7e5 g1f3"));
}

TEST_F(PgnReaderTest, CheckAndMateMarksMayBeWrittenOrLeftOut) {
    // The queen gives mate on f7, so "+" is accepted in place of "#" and a missing mark does no
    // harm.
    for (const char* mate : {"Qxf7#", "Qxf7+", "Qxf7"})
        EXPECT_EQ(collect(std::string("1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. ") + mate + " 1-0",
                          WHOLE_GAME, ALL_MOVES),
                  sorted("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7"))
            << mate;
    for (const char* check : {"Bxf7+", "Bxf7"})
        EXPECT_EQ(collect(std::string("1. e4 e5 2. Bc4 Nc6 3. ") + check + " Kxf7 *", WHOLE_GAME,
                          ALL_MOVES),
                  sorted("e2e4 e7e5 f1c4 b8c6 c4f7 e8f7"))
            << check;
}

TEST_F(PgnReaderTest, PromotionTokensMatchWithOrWithoutTheirSigns) {
    setFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(rendering("e7e8q", 0), "e8=Q+");
    for (const char* token : {"e8Q", "e8=Q", "e8=Q+", "e8Q+"})
        EXPECT_EQ(matched(token), "e7e8q") << token;
    EXPECT_EQ(matched("e8=R+"), "e7e8r");
    EXPECT_EQ(matched("e8N"), "e7e8n");
    // The leniency does not go the other way: promoting to a queen on e8 is check but not mate,
    // and with "#" the token matches nothing.
    EXPECT_EQ(matched("e8=Q#"), "");
    setFen("k6r/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(rendering("e7e8q", 0), "e8=Q+");
    // The f8 square is empty, so the pawn has no capture there, and the token must not fall back
    // on the plain promotion on e8.
    EXPECT_EQ(matched("exf8=Q"), "");
}

TEST_F(PgnReaderTest, PinnedTwinStillDisambiguatesThroughTheSecondRendering) {
    // The rook on e3 pins the knight on f3 to its king on h3, so the knight on b1 is the one that
    // may go to d2. PGN files may write that move as Nd2 or as Nbd2, and the two renderings cover
    // both.
    setFen("k7/8/8/8/8/4rN1K/8/1N6 w - - 0 1");
    EXPECT_EQ(rendering("b1d2", 0), "Nd2");
    EXPECT_EQ(rendering("b1d2", 1), "Nbd2");
    EXPECT_EQ(rendering("f3d2", 0), "illg");
    EXPECT_EQ(matched("Nbd2"), "b1d2");
    EXPECT_EQ(matched("Nd2"), "b1d2");
    EXPECT_EQ(matched("Nfd2"), "");
    // "illg" is the text rendered for the pinned knight's move, and the same word in a file must
    // not select that move.
    EXPECT_EQ(matched("illg"), "");
    // Without the rook both knights may go to d2. Each needs its file letter, and the bare Nd2
    // matches neither.
    setFen("k7/8/8/8/8/5N1K/8/1N6 w - - 0 1");
    EXPECT_EQ(rendering("b1d2", 0), "Nbd2");
    EXPECT_EQ(rendering("f3d2", 0), "Nfd2");
    EXPECT_EQ(matched("Nd2"), "");
    // The rook on b1 is blocked by the one on b2, so b3 has a single candidate and needs no extra
    // sign.
    setFen("k7/8/8/8/8/8/1R6/1R2K3 w - - 0 1");
    EXPECT_EQ(rendering("b2b3", 0), "Rb3");
    // Both rooks reach b4 from the same file, where a file letter would not tell them apart, so
    // the rank digit is used.
    setFen("k7/8/1R6/8/8/8/8/1R2K3 w - - 0 1");
    EXPECT_EQ(rendering("b1b4", 0), "R1b4");
    EXPECT_EQ(rendering("b6b4", 0), "R6b4");
}

TEST_F(PgnReaderTest, LineEndsAndTheLastTokenOfTheFileAreRead) {
    // The end of the file must close a token as a blank does, or e5 would be lost.
    EXPECT_EQ(collect("1. e4 e5", WHOLE_GAME, ALL_MOVES), sorted("e2e4 e7e5"));
    EXPECT_EQ(
        collect("[Result \"1-0\"]\r\n\r\n1. e4 e5\r\n2. Nf3 Nc6 1-0\r\n", WHOLE_GAME, WINS_ONLY),
        sorted("e2e4 g1f3"));
    EXPECT_EQ(collect("1.\te4\te5\t2. Nf3", WHOLE_GAME, ALL_MOVES), sorted("e2e4 e7e5 g1f3"));
}

TEST_F(PgnReaderTest, WrittenRulesThatEndOrSpoilAGameStay) {
    // Castling written with zeros is not read as a move. The six moves before it stay collected,
    // and Nf6 after it is not.
    EXPECT_EQ(collect("1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 *", WHOLE_GAME, ALL_MOVES),
              sorted("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5"));
    std::string output;
    // The "!" spoils e4 itself, so the first game gives nothing, its e5 is passed over, and
    // reading goes on at the next game.
    EXPECT_EQ(collect("1. e4! e5 *\n[Event \"b\"]\n1. d4 *", WHOLE_GAME, ALL_MOVES, &output),
              "d2d4");
    EXPECT_NE(output.find("No matching move found: e4!\n"), std::string::npos);
}

TEST_F(PgnReaderTest, UnmatchedTokenIsListedAndTheNextGameRead) {
    std::string output;
    // No square f9 exists, so the first game stops after e4 e5, and Nc6 and Bb5 are passed over.
    // The "[" and "(" inside the comment must not upset the search for the second game's tags.
    EXPECT_EQ(collect("[Event \"a\"]\n1. e4 e5 2. Nf9 {[%clk 1:00] (} Nc6 3. Bb5 *\n\n"
                      "[Event \"b\"]\n1. d4 *\n",
                      WHOLE_GAME, ALL_MOVES, &output),
              sorted("e2e4 e7e5 d2d4"));
    // The spoilt game counts as well.
    EXPECT_EQ(gamesFound, 2);
    const size_t listing = output.find("No matching move found: Nf9\n");
    ASSERT_NE(listing, std::string::npos) << output;
    // Searching from listing on makes sure that the candidate moves come after the message and not
    // before it.
    EXPECT_NE(output.find("  quon's move = Nf3\n", listing), std::string::npos);
    EXPECT_NE(output.find("  quon's move = Ke2\n", listing), std::string::npos);
    EXPECT_NE(output.find("\n\n\n", listing), std::string::npos);
}

TEST_F(PgnReaderTest, CheckModeReportsGamesAndCollectsNothing) {
    writeFile("case.pgn", "[Event \"first\"]\n[Result \"1/2-1/2\"]\n\n1. e4 e5 1/2-1/2\n\n"
                          "[Event \"second\"]\n1. d4 *\n");
    FILE* file = std::fopen("case.pgn", "r");
    std::vector<PositionMove> pairs;
    testing::internal::CaptureStdout();
    // Check mode gets no save function, since it has nothing to save. The second game has no
    // Result tag and is reported as "no result found".
    EXPECT_TRUE(readPgn(file, true, pairs, WHOLE_GAME, ALL_MOVES, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Game #1\nEvent \"first\"\nResult \"1/2-1/2\"\ndraw\n\n"
              "Game #2\nEvent \"second\"\nno result found\n\n");
    std::fclose(file);
    EXPECT_TRUE(pairs.empty());
}

TEST_F(PgnReaderTest, CreateModePrintsADotPerGameAndSavesTheCollection) {
    std::string output;
    collect("1. e4 *\n[Event \"2\"]\n1. d4 *\n[Event \"3\"]\n1. c4 *\n", WHOLE_GAME, ALL_MOVES,
            &output);
    EXPECT_EQ(output, "...\nsorting tmp data ... done \nsaving tmp file ... done\n");
    // Three games of one move each give three records of 12 bytes, 36 in all.
    EXPECT_EQ(readFile(workFileName(WorkFile::TMP).c_str()).size(), 3u * 12u);
}

TEST_F(PgnReaderTest, EachPairHoldsThePositionBeforeItsMove) {
    collect("1. e4 e5 2. Nf3 *\n[Event \"2\"]\n1. d4 *", WHOLE_GAME, ALL_MOVES);
    std::vector<std::pair<uint64_t, std::string>> expected;
    newGame();
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) {
        // The signature is taken before play() changes the board, since a pair holds the position
        // in which its move was chosen.
        expected.push_back({board.signature, move});
        play(move);
    }
    newGame();
    expected.push_back({board.signature, "d2d4"});
    std::vector<std::pair<uint64_t, std::string>> actual;
    for (const PositionMove& pair : lastPairs)
        actual.push_back({pair.signature, moveText(pair.move)});
    // Expected is sorted but actual is not, so the test also fixes the order of the collection: by
    // signature and, for the starting position that both games share, d2d4 before e2e4.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(actual, expected);
}
