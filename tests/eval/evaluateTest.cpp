// The static evaluation: hand-worked values, the colour mirror over many game positions, the
// corner rule of king, bishop and knight against king, shelter and material balance.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "evalFixture.h"
#include "evalPositions.h"

namespace {

// Counts every allocation of the test program, so a stretch of code can be shown to make none.
std::size_t allocationCount = 0;

} // namespace

void* operator new(std::size_t size) {
    allocationCount++;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

using Evaluate = EvalFixture;

// The cached terms of the board's pawn-and-king configuration, after an evaluation.
const PawnEntry& cachedTerms() {
    return *pawnSlot(board.pawnSignature);
}

TEST_F(Evaluate, InitialPositionIsLevelForEitherSideToMove) {
    EXPECT_EQ(evaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 0);
    EXPECT_EQ(evaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 0);
}

TEST_F(Evaluate, KingPawnOpeningIsWorthSixtySixToWhite) {
    EXPECT_EQ(evaluateFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"), -66);
    EXPECT_EQ(board.whiteSquareScore - board.blackSquareScore, 48);
    EXPECT_EQ(cachedTerms().whitePawnScore, 6);
    EXPECT_EQ(evaluateFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"), 66);
}

TEST_F(Evaluate, FamousGamesReplayLegally) {
    for (const char* game : FAMOUS_GAMES) {
        std::vector<EvalPosition> positions;
        EXPECT_TRUE(replayGame(game, positions)) << game;
    }
}

// The position, its colour mirror and the same position with the other side to move must
// agree up to sign, over openings, middlegames with castled and uncastled kings, and endgames
// with passed pawns, lone bishops and bare kings.
TEST_F(Evaluate, ColourMirrorAndSideToMoveNegateTheValue) {
    const std::vector<EvalPosition> positions = buildEvalPositions();
    EXPECT_GT(positions.size(), 300u);
    bool sawCastledKing = false, sawKingAtHome = false, sawPassedPawn = false;
    bool sawLoneBishop = false, sawBishopKnightEnding = false;
    for (size_t i = 0; i < positions.size(); i++) {
        setupPosition(positions[i]);
        ASSERT_TRUE(bitCnt(board.whiteKing) == 1 && bitCnt(board.blackKing) == 1) << i;
        const int value = evaluate();
        const PawnEntry& terms = cachedTerms();
        sawCastledKing |= board.whiteKingSquare == 6 || board.blackKingSquare == 58;
        sawKingAtHome |= board.whiteKingSquare == 4 && board.blackKingSquare == 60;
        sawPassedPawn |= terms.whitePassedScore != 0 && terms.blackPassedScore != 0;
        sawLoneBishop |= board.pieceCount[WHITE_BISHOP] == 1 && board.pieceCount[BLACK_BISHOP] == 1;
        sawBishopKnightEnding |= board.whitePieceUnits + board.blackPieceUnits == 6 &&
                                 (board.whiteBishops | board.blackBishops) != 0 &&
                                 (board.whiteKnights | board.blackKnights) != 0 &&
                                 (board.whitePawns | board.blackPawns) == 0;
        board.sideToMove ^= 1;
        EXPECT_EQ(evaluate(), -value) << "other side to move, position " << i;
        setupMirror(positions[i]);
        EXPECT_EQ(evaluate(), -value) << "colour mirror, position " << i;
    }
    EXPECT_TRUE(sawCastledKing && sawKingAtHome && sawPassedPawn && sawLoneBishop &&
                sawBishopKnightEnding);
}

TEST_F(Evaluate, PassedPawnOnTheSeventhCountsDoubleAgainstBareKing) {
    // 30 + 35 + 5 for the a7 pawn, doubled; isolated, backward and alone on its file.
    EXPECT_EQ(evaluateFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1"), 251);
    EXPECT_EQ(cachedTerms().whitePassedScore, 70);
    EXPECT_EQ(cachedTerms().whitePawnScore, 6 - 30 - 12 + 20);
    // Its own king beside it adds 5 more.
    evaluateFen("1K2k3/P7/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(cachedTerms().whitePassedScore, 75);
    // Black's mirror image.
    evaluateFen("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    EXPECT_EQ(cachedTerms().blackPassedScore, 70);
    EXPECT_EQ(evaluate(), 251);
}

TEST_F(Evaluate, PassedPawnCountsDoubleUpToThirteenEnemyUnits) {
    // The same a7 pawn (70 unscaled) against 13 and against 14 units of Black material.
    struct Case {
        const char* fen;
        int passedScaled;
    };
    const Case cases[] = {
        {"r3k3/P6r/8/7p/7p/7p/8/4K3 w - - 0 1", 140},
        {"rn2k3/P6r/8/8/8/7p/8/4K3 w - - 0 1", 87},
    };
    for (const Case& c : cases) {
        evaluateFen(c.fen);
        EXPECT_EQ(cachedTerms().whitePassedScore, 70) << c.fen;
        const int scale = PASSED_SCALE[board.blackTotalUnits >> 1];
        EXPECT_EQ((cachedTerms().whitePassedScore * scale) >> 4, c.passedScaled) << c.fen;
    }
}

TEST_F(Evaluate, PawnStructureTermsOfAWorkedPosition) {
    // White a2, c2, c3 (passed, isolated, c-pawns doubled, c3 backward); Black f7, g7, h7
    // (passed, connected); both kings castled short behind them.
    EXPECT_EQ(evaluateFen("6k1/5ppp/8/8/8/2P5/P1P5/6K1 w - - 0 1"), -195);
    const PawnEntry& terms = cachedTerms();
    EXPECT_EQ(terms.whitePawnScore, -97);
    EXPECT_EQ(terms.whitePassedScore, 90);
    EXPECT_EQ(terms.whiteShelterScore, -42);
    EXPECT_EQ(terms.blackPawnScore, 60);
    EXPECT_EQ(terms.blackPassedScore, 105);
    EXPECT_EQ(terms.blackShelterScore, 42);
}

TEST_F(Evaluate, PieceTermsOfAWorkedPosition) {
    // Material +900; open shelters -57 and +90; squares -2; White's king +30 in the endgame
    // table; bishop mobility 7 squares each way; both a-file rooks blocked by their knights;
    // uncastled both; equal minors with White's extra majors +120.
    EXPECT_EQ(evaluateFen("rnb1k3/8/8/8/8/8/8/RN1QKB2 w - - 0 1"), 1081);
    EXPECT_EQ(evaluateFen("rnb1k3/8/8/8/8/8/8/RN1QKB2 b - - 0 1"), -1081);
}

TEST_F(Evaluate, KingShelterCases) {
    struct Case {
        const char* fen;
        int whiteShelter;
        int blackShelter;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/pPP5/2K5 w - - 0 1", -25, -90,
         "king on c1: a black pawn on a2 is no cover, the a-file takes -50"},
        {"4k3/8/8/8/8/8/PPP5/2K5 w - - 0 1", 42, -90, "king on c1 behind a2, b2, c2"},
        {"4k3/8/8/8/8/7p/5PP1/6K1 w - - 0 1", -18, -60,
         "king on g1: a black pawn alone on the h-file is scored as a file"},
        {"4k3/8/8/8/8/8/5PP1/6K1 w - - 0 1", -25, -60, "king on g1 with no h-pawn at all"},
        {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", -60, -60, "central kings: open files cost 30"},
        {"4k3/8/8/8/8/8/8/1K6 w - - 0 1", -75, -90,
         "the third file's -17 is halved toward zero, to -8"},
        {"6k1/5pp1/8/7P/8/8/8/4K3 w - - 0 1", -60, -11,
         "black king on g8: a white pawn on h5 is scored as a file"},
        {"1k6/Pppp4/8/8/8/8/8/4K3 w - - 0 1", -60, -25,
         "black king on b8: a white pawn on a7 is no cover"},
    };
    for (const Case& c : cases) {
        evaluateFen(c.fen);
        EXPECT_EQ(cachedTerms().whiteShelterScore, c.whiteShelter) << c.why;
        EXPECT_EQ(cachedTerms().blackShelterScore, c.blackShelter) << c.why;
    }
}

TEST_F(Evaluate, ShelterFileValuesByPawnRanks) {
    setupFromFenRecord("4k3/6p1/3p3P/2p3P1/1p3P2/p3P3/8/4K3 w - - 0 1");
    // White own pawns: e3, f4, g5, h6; black pawns a3, b4, c5, d6, g7.
    EXPECT_EQ(whiteShelterFile(1), -24 - 19);
    EXPECT_EQ(whiteShelterFile(2), -24 - 12);
    EXPECT_EQ(whiteShelterFile(3), -24 + 7);
    EXPECT_EQ(whiteShelterFile(5), -12 + 7);
    EXPECT_EQ(whiteShelterFile(6), -18 + 7);
    EXPECT_EQ(blackShelterFile(4), -12 + 7);
    EXPECT_EQ(blackShelterFile(3), -18 + 7);
    EXPECT_EQ(blackShelterFile(7), 10 - 12);
    EXPECT_EQ(blackShelterFile(8), -24 - 19);
    setupFromFenRecord("4k3/1P6/8/8/8/8/1p6/4K3 w - - 0 1");
    EXPECT_EQ(whiteShelterFile(2), -24 - 22);
    EXPECT_EQ(blackShelterFile(2), -24 - 22);
}

TEST_F(Evaluate, BishopAndKnightDriveTheBareKingToTheBishopsCorner) {
    struct Case {
        const char* fen;
        int value;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/8/5K2/8/8/8/k1B1N3 w - - 0 1", 729, "dark bishop, bare king on a1"},
        {"7k/8/8/5K2/8/8/8/2B1N3 w - - 0 1", 729, "dark bishop, bare king on h8"},
        {"8/8/7K/8/4k3/8/8/2B1N3 w - - 0 1", 664, "dark bishop, bare king on e4"},
        {"8/8/7K/3k4/8/8/8/2B1N3 w - - 0 1", 664, "dark bishop, bare king on d5"},
        {"8/8/7K/8/8/8/8/k4BN1 w - - 0 1", 659, "light bishop, bare king on a1"},
        {"8/8/7K/8/8/8/8/4NB1k w - - 0 1", 729, "light bishop, bare king on h1"},
        {"k7/8/7K/8/8/8/8/4NB2 b - - 0 1", -729, "light bishop, bare king on a8, Black to move"},
        {"5bn1/8/7k/8/8/8/8/K7 w - - 0 1", -729, "black dark bishop, bare white king on a1"},
        {"2b3n1/8/7k/8/8/8/8/K7 w - - 0 1", -659, "black light bishop, bare white king on a1"},
        {"2b3n1/8/7k/8/8/8/8/7K b - - 0 1", 729, "black light bishop, bare king on h1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluateFen(c.fen), c.value) << c.why;
}

TEST_F(Evaluate, MaterialBalanceRows) {
    struct Case {
        const char* fen;
        int term;
        const char* why;
    };
    const Case cases[] = {
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, "all equal"},
        {"rr2k3/8/8/8/8/8/8/3QK3 w - - 0 1", 60, "equal counts, only White has a queen"},
        {"3qk3/8/8/8/8/8/8/RR2K3 w - - 0 1", -60, "equal counts, only Black has a queen"},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", 0, "both have queens"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 120, "equal minors, White's extra rook"},
        {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", -120, "equal minors, Black's extra rook"},
        {"r3k3/8/8/8/8/8/8/R1B1K3 w - - 0 1", 120, "equal majors, White's extra bishop"},
        {"r1n1k3/8/8/8/8/8/8/R3K3 w - - 0 1", -120, "equal majors, Black's extra knight"},
        {"r3k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", 120, "two minors against a rook"},
        {"r3k3/8/8/8/8/8/8/2B1K3 w - - 0 1", -30, "a minor against a rook"},
        {"r1n1k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, "rook and knight against nothing"},
        {"1nb1k3/8/8/8/8/8/8/R3K3 w - - 0 1", -120, "a rook against two minors"},
        {"2b1k3/8/8/8/8/8/8/R3K3 w - - 0 1", 30, "a rook against a minor"},
        {"4k3/8/8/8/8/8/8/RN2K3 w - - 0 1", 0, "rook and knight against nothing, White"},
        {"1nb1k1n1/8/8/8/8/8/8/3QK3 w - - 0 1", -120, "a queen against three minors"},
        {"4k3/8/8/8/8/8/8/1NBQKB2 w - - 0 1", 120, "queen and three minors against nothing"},
        {"1nb1k3/8/8/8/8/8/8/3QK3 w - - 0 1", 0, "a queen against two minors"},
        {"3qk3/8/8/8/8/8/8/1NB1KB2 w - - 0 1", 120, "three minors against a queen"},
        {"1nn1k3/8/8/8/8/8/8/R2QK1N1 w - - 0 1", 0, "three majors apart"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setupFromFenRecord(c.fen)) << c.fen;
        EXPECT_EQ(materialBalanceTerm(), c.term) << c.why;
    }
}

TEST_F(Evaluate, MaterialBalanceWaitsForMoreThanAMinorPiece) {
    // Knight against bare king: the balance table would say +120, but neither side has more
    // than 3 piece units, so the value is the rest of the evaluation alone.
    const int withKnight = evaluateFen("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1");
    const int withoutKnight = evaluateFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // Material 300 and the b1 square -30; the knight is too far from the e8 king to count, and
    // Black's open-file shelter (-90) now weighs 2/16 against White's 3 units: +12.
    EXPECT_EQ(withKnight - withoutKnight, 300 - 30 + 12);
}

TEST_F(Evaluate, EvaluationAllocatesNothing) {
    const std::vector<EvalPosition> positions = buildEvalPositions();
    for (const EvalPosition& position : positions) {
        setupPosition(position);
        const std::size_t before = allocationCount;
        evaluate();
        evaluate();
        EXPECT_EQ(allocationCount, before);
    }
}

} // namespace
