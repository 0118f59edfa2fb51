// Standard notation: the reader's table of words, the writer's disambiguation and check marks,
// and the round trip of every legal move of many positions through writer and reader.
#include "notation/sanNotation.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../board/boardFixture.h"

namespace {

class SanNotation : public BoardTest {
  protected:
    static MoveList legalMovesOf(const char* fen) {
        newGame();
        EXPECT_TRUE(setupFromFenRecord(fen)) << fen;
        MoveList legal;
        generateLegalMoves(legal);
        return legal;
    }

    static std::string standard(const MoveList& legal, int index) {
        char text[STANDARD_SAN_SIZE];
        writeStandardSan(legal, index, text);
        return text;
    }

    // Reads the word and checks it against the expected outcome; every candidate's
    // coordinate text, in list order, joined by blanks.
    static std::string read(const MoveList& legal, const char* word, SanReading& reading) {
        int index = -1;
        MoveList candidates;
        reading = findSanMove(legal, word, index, candidates);
        std::string found;
        for (int k = 0; k < candidates.size(); ++k)
            found += (k ? " " : "") + moveText(candidates[k]);
        if (reading == SanReading::FOUND) {
            EXPECT_EQ(moveText(legal[index]), found) << word;
        }
        return found;
    }

    // Every legal move written in standard notation, and in long algebraic form, is read back
    // as that move; then the walk goes on a few plies along a fixed choice of moves.
    static int roundTrip(const char* fen, int plies) {
        MoveList legal = legalMovesOf(fen);
        int checked = 0;
        for (int ply = 0; ply < plies && !legal.empty(); ++ply) {
            for (int k = 0; k < legal.size(); ++k) {
                std::string san = standard(legal, k);
                int index = -1;
                MoveList candidates;
                EXPECT_EQ(findSanMove(legal, san.c_str(), index, candidates), SanReading::FOUND)
                    << fen << " ply " << ply << " " << san;
                EXPECT_EQ(index, k) << fen << " " << san;
                Move move = legal[k];
                if ((move.promotion() & 7) != KING) {
                    std::string longForm;
                    if ((move.piece() & 7) != PAWN)
                        longForm += pieceLetters[move.piece()];
                    std::string squares = moveText(move);
                    longForm +=
                        squares.substr(0, 2) + (move.captured() ? "x" : "-") + squares.substr(2, 2);
                    if (squares.size() > 4)
                        longForm += std::string("=") + static_cast<char>(squares[4] - 'a' + 'A');
                    EXPECT_EQ(findSanMove(legal, longForm.c_str(), index, candidates),
                              SanReading::FOUND)
                        << longForm;
                    EXPECT_EQ(index, k) << longForm;
                }
                ++checked;
            }
            makeMove(legal, (ply * 7 + 3) % legal.size());
            generateLegalMoves(legal);
        }
        return checked;
    }
};

struct ReadCase {
    const char* fen;
    const char* word;
    SanReading reading;
    const char* moves; // coordinate texts of the fitting moves
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White: knights b3 and f3 both reach d2; rooks a1 and a5 share the a-file; castling both ways;
// e5xd6 en passant; b7 takes on a8 or goes to b8 with promotion.
const char* const RICH = "r3k3/1P6/8/R2pP3/8/1N3N2/8/R3K2R w KQq d6 0 1";
// Black: a rook pinned on e7 by the rook on e1 (it may move along the file only); the king may
// not step to d8 (bishop on a5).
const char* const PINNED = "4k3/4r3/8/B7/8/8/8/4RK2 b - - 0 1";

const ReadCase READ_CASES[] = {
    {START, "e4", SanReading::FOUND, "e2e4"},
    {START, "Nf3", SanReading::FOUND, "g1f3"},
    {START, "Nf3!?", SanReading::FOUND, "g1f3"},
    {START, "Ng1-f3", SanReading::FOUND, "g1f3"},
    {START, "e2-e4", SanReading::FOUND, "e2e4"},
    {START, "e2e4", SanReading::FOUND, "e2e4"},
    {START, "e5", SanReading::NO_MOVE, ""},
    {START, "Nd2", SanReading::NO_MOVE, ""},
    {START, "Qh5", SanReading::NO_MOVE, ""},
    {START, "O-O", SanReading::NO_MOVE, ""},
    {START, "exd5", SanReading::NO_MOVE, ""},
    {START, "nf3", SanReading::NOT_A_MOVE, ""},
    {START, "help", SanReading::NOT_A_MOVE, ""},
    {START, "d", SanReading::NOT_A_MOVE, ""},
    {START, "", SanReading::NOT_A_MOVE, ""},
    {START, "+", SanReading::NOT_A_MOVE, ""},
    {START, "Ng1f3f3", SanReading::NOT_A_MOVE, ""},
    {START, "e4=Q", SanReading::NOT_A_MOVE, ""},
    {RICH, "Nd2", SanReading::AMBIGUOUS, "b3d2 f3d2"},
    {RICH, "Nbd2", SanReading::FOUND, "b3d2"},
    {RICH, "Nfd2", SanReading::FOUND, "f3d2"},
    {RICH, "N3d2", SanReading::AMBIGUOUS, "b3d2 f3d2"},
    {RICH, "Nf3d2", SanReading::FOUND, "f3d2"},
    {RICH, "Ra3", SanReading::AMBIGUOUS, "a1a3 a5a3"},
    {RICH, "R1a3", SanReading::FOUND, "a1a3"},
    {RICH, "R5a3", SanReading::FOUND, "a5a3"},
    {RICH, "Raxd5", SanReading::FOUND, "a5d5"},
    {RICH, "Rxd6", SanReading::NO_MOVE, ""},
    {RICH, "Rxd5", SanReading::FOUND, "a5d5"},
    {RICH, "Rd5", SanReading::FOUND, "a5d5"},
    {RICH, "O-O", SanReading::FOUND, "e1g1"},
    {RICH, "0-0", SanReading::FOUND, "e1g1"},
    {RICH, "O-O-O", SanReading::FOUND, "e1c1"},
    {RICH, "0-0-0+", SanReading::FOUND, "e1c1"},
    {RICH, "Kg1", SanReading::NO_MOVE, ""},
    {RICH, "Ke1-g1", SanReading::FOUND, "e1g1"},
    {RICH, "e1-c1", SanReading::FOUND, "e1c1"},
    {RICH, "f3-d2", SanReading::FOUND, "f3d2"},
    {RICH, "f3-d3", SanReading::NO_MOVE, ""},
    {RICH, "Bf3-d2", SanReading::NO_MOVE, ""},
    {RICH, "exd6", SanReading::FOUND, "e5d6"},
    {RICH, "exd6!", SanReading::FOUND, "e5d6"},
    {RICH, "e6", SanReading::FOUND, "e5e6"},
    {RICH, "bxa8=Q", SanReading::FOUND, "b7a8q"},
    {RICH, "bxa8Q", SanReading::FOUND, "b7a8q"},
    {RICH, "bxa8=N+", SanReading::FOUND, "b7a8n"},
    {RICH, "bxa8", SanReading::FOUND, "b7a8q"},
    {RICH, "b8=R", SanReading::FOUND, "b7b8r"},
    {RICH, "b8q", SanReading::FOUND, "b7b8q"},
    {RICH, "b7-b8=B", SanReading::FOUND, "b7b8b"},
    {RICH, "b8=K", SanReading::NOT_A_MOVE, ""},
    {RICH, "bxa8=Q#", SanReading::FOUND, "b7a8q"},
    {PINNED, "Rd7", SanReading::NO_MOVE, ""},
    {PINNED, "Re6", SanReading::FOUND, "e7e6"},
    {PINNED, "Rxe1+", SanReading::FOUND, "e7e1"},
    {PINNED, "Kd8", SanReading::NO_MOVE, ""},
    {PINNED, "Kf8", SanReading::FOUND, "e8f8"},
};

struct WriteCase {
    const char* fen;
    const char* coordinate;
    const char* san;
};

const WriteCase WRITE_CASES[] = {
    {START, "e2e4", "e4"},
    {START, "g1f3", "Nf3"},
    {RICH, "b3d2", "Nbd2"},
    {RICH, "f3d2", "Nfd2"},
    {RICH, "a1a3", "R1a3"},
    {RICH, "a5a3", "R5a3"},
    {RICH, "a5d5", "Rxd5"},
    {RICH, "e1g1", "O-O"},
    {RICH, "e1c1", "O-O-O"},
    {RICH, "e5d6", "exd6"},
    {RICH, "b7a8q", "bxa8=Q+"},
    {RICH, "b7b8n", "b8=N"},
    {RICH, "a5a8", "Rxa8+"},
    {PINNED, "e7e1", "Rxe1+"},
    // Queens a1, a4 and d1 all reach d4: a1 shares its file with one and its rank with the
    // other, so both are written; a4 needs its rank, d1 its file.
    {"8/8/7k/8/Q7/8/8/Q2Q3K w - - 0 1", "a1d4", "Qa1d4"},
    {"8/8/7k/8/Q7/8/8/Q2Q3K w - - 0 1", "a4d4", "Q4d4"},
    {"8/8/7k/8/Q7/8/8/Q2Q3K w - - 0 1", "d1d4", "Qdd4"},
    // Fool's mate and a back-rank mate carry "#".
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
};

} // namespace

TEST_F(SanNotation, ReaderFollowsItsTableOfWords) {
    for (const ReadCase& c : READ_CASES) {
        MoveList legal = legalMovesOf(c.fen);
        SanReading reading;
        std::string found = read(legal, c.word, reading);
        EXPECT_EQ(static_cast<int>(reading), static_cast<int>(c.reading))
            << c.fen << " '" << c.word << "'";
        EXPECT_EQ(found, c.moves) << c.fen << " '" << c.word << "'";
    }
}

TEST_F(SanNotation, WriterDisambiguatesAndMarksChecks) {
    for (const WriteCase& c : WRITE_CASES) {
        MoveList legal = legalMovesOf(c.fen);
        int index = -1;
        for (int k = 0; k < legal.size(); ++k)
            if (moveText(legal[k]) == c.coordinate)
                index = k;
        ASSERT_GE(index, 0) << c.fen << " " << c.coordinate;
        EXPECT_EQ(standard(legal, index), c.san) << c.fen << " " << c.coordinate;
    }
}

TEST_F(SanNotation, WriterLeavesTheBoardAsItWas) {
    MoveList legal = legalMovesOf(RICH);
    const BoardState before = board;
    const int plies = plyCount;
    for (int k = 0; k < legal.size(); ++k)
        standard(legal, k);
    EXPECT_TRUE(sameBoard(before, board, true));
    EXPECT_EQ(plyCount, plies);
    EXPECT_TRUE(gameHistory.empty());
}

// Every legal move of every perft position, and of the positions a short walk from each
// reaches, is read back from its standard and its long algebraic text as the same move.
TEST_F(SanNotation, EveryLegalMoveOfManyPositionsComesBack) {
    std::ifstream positions(QUON_TEST_DATA "/perft.epd");
    std::string line;
    int checked = 0;
    int count = 0;
    while (std::getline(positions, line)) {
        std::string fen = line.substr(0, line.find(';'));
        checked += roundTrip(fen.c_str(), 12);
        ++count;
    }
    checked += roundTrip(RICH, 12);
    checked += roundTrip(PINNED, 12);
    EXPECT_GE(count, 20);
    EXPECT_GT(checked, 5000);
}
