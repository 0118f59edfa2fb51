#include "board/setup.h"

#include <random>

#include "board/moveGen.h"
#include "boardFixture.h"
#include "search/state.h"

using PositionSetup = BoardTest;

TEST_F(PositionSetup, InitialPositionFields) {
    EXPECT_EQ(board.whiteMaterial, 3900);
    EXPECT_EQ(board.blackMaterial, 3900);
    EXPECT_EQ(board.whiteMinors, 4);
    EXPECT_EQ(board.whiteMajors, 4);
    EXPECT_EQ(board.whitePieceUnits, 31);
    EXPECT_EQ(board.blackTotalUnits, 39);
    EXPECT_EQ(board.whiteKingSquare, 4);
    EXPECT_EQ(board.blackKingSquare, 60);
    EXPECT_EQ(board.whiteCastled, 0);
    EXPECT_EQ(board.blackCastled, 0);
    EXPECT_EQ(board.pieceCount[WHITE_PAWN], 8);
    uint64_t all = 0, pawnsAndKings = 0;
    for (int sq = 0; sq < 64; ++sq) {
        int code = board.squares[sq];
        if (code == EMPTY)
            continue;
        all ^= pieceSquareKey[sq][code];
        if ((code & 7) == PAWN || (code & 7) == KING)
            pawnsAndKings ^= pieceSquareKey[sq][code];
    }
    EXPECT_EQ(board.signature, all);
    EXPECT_EQ(board.pawnSignature, pawnsAndKings);
}

TEST_F(PositionSetup, FenOfTheInitialPositionEqualsTheInitialPosition) {
    BoardState initial = board;
    play("e2e4");
    ASSERT_TRUE(setupFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w"));
    EXPECT_TRUE(sameBoard(board, initial, true));
    EXPECT_EQ(gameHistory.size(), 1); // the history is the caller's business
    EXPECT_EQ(plyCount, 1);
}

TEST_F(PositionSetup, SideFieldOnlyALeadingBGivesBlack) {
    struct Case {
        const char* side;
        int expected;
    };
    const Case cases[] = {{"w", 0}, {"", 0}, {nullptr, 0}, {"x", 0}, {"b", 1}, {"black", 1}};
    const char* placement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    uint64_t whiteSignature = board.signature;
    for (const Case& c : cases) {
        ASSERT_TRUE(setupFromFen(placement, c.side));
        EXPECT_EQ(board.sideToMove, c.expected) << (c.side ? c.side : "null");
        EXPECT_EQ(board.signature, c.expected ? whiteSignature ^ sideKey : whiteSignature);
    }
}

TEST_F(PositionSetup, TextAfterTheLastSquareIsNotRead) {
    ASSERT_TRUE(setupFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1", "b"));
    EXPECT_EQ(board.sideToMove, 1);
    ASSERT_TRUE(setupFromFen("4k3/8/8/8/8/8/8/4K3/ and more", "w"));
    EXPECT_EQ(board.squares[4], WHITE_KING);
}

TEST_F(PositionSetup, MalformedPlacementIsRejectedAndChangesNothing) {
    const char* cases[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP",           // fewer than 64 squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN",   // the last square missing
        "rnbqkbnrr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",  // a rank of nine
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR",  // a digit outside 1..8
        "rnbqkbnr/pppppppp/72/8/8/8/PPPPPPPP/RNBQKBNR", // digits adding past the rank
        "rnbqkbnr/pppxpppp/8/8/8/8/PPPPPPPP/RNBQKBNR",  // a letter outside the alphabet
        "rnbqkbnr/ppp pppp/8/8/8/8/PPPPPPPP/RNBQKBNR",  // a blank inside
        "7/8/8/8/8/8/8/8/8",                            // a short rank, nine ranks
    };
    play("e2e4");
    BoardState before = board;
    castlingDenied = 0;
    setupEnPassantSquare = 20;
    for (const char* placement : cases) {
        EXPECT_FALSE(setupFromFen(placement, "b", "-", "-")) << placement;
        EXPECT_TRUE(sameBoard(board, before, true)) << placement;
        EXPECT_EQ(castlingDenied, 0);
        EXPECT_EQ(setupEnPassantSquare, 20);
    }
    EXPECT_FALSE(setupFromFen(nullptr, "w"));
    EXPECT_FALSE(setupFromFenRecord(""));
    EXPECT_FALSE(setupFromFenRecord("   "));
    EXPECT_TRUE(sameBoard(board, before, true));
}

TEST_F(PositionSetup, FenRecordFieldsMayBeMissing) {
    // Only White's king-side rook stands at home: every other right is dropped.
    const int withoutRooks = DENY_WHITE_QUEEN_SIDE | DENY_BLACK_KING_SIDE | DENY_BLACK_QUEEN_SIDE;
    ASSERT_TRUE(setupFromFenRecord("4k3/8/8/8/8/8/8/4K2R b"));
    EXPECT_EQ(board.sideToMove, 1);
    EXPECT_EQ(castlingDenied, withoutRooks);
    EXPECT_EQ(setupEnPassantSquare, EN_PASSANT_ANY);
    ASSERT_TRUE(setupFromFenRecord("  4k3/8/8/8/8/8/4P3/4K2R   b  Qk  e3 "));
    EXPECT_EQ(board.sideToMove, 1);
    EXPECT_EQ(castlingDenied, DENY_WHITE_KING_SIDE | withoutRooks);
    EXPECT_EQ(setupEnPassantSquare, EN_PASSANT_NONE); // the pawn has not moved
    ASSERT_TRUE(setupFromFenRecord("4k3/8/8/8/4P3/8/8/4K2R b K e3"));
    EXPECT_EQ(castlingDenied, withoutRooks);
    EXPECT_EQ(setupEnPassantSquare, 20);
    ASSERT_TRUE(setupFromFenRecord("4k3/8/8/8/8/8/8/4K2R w - - 0 1"));
    EXPECT_EQ(castlingDenied, 15);
    EXPECT_EQ(setupEnPassantSquare, EN_PASSANT_NONE);
    ASSERT_TRUE(setupFromFenRecord("4k3/8/8/8/8/8/8/4K2R w KQkq z9 0 1"));
    EXPECT_EQ(setupEnPassantSquare, EN_PASSANT_NONE);
}

TEST_F(PositionSetup, KingsOffTheirHomeSquaresCountAsCastled) {
    setFen("4k3/8/8/8/8/8/8/6K1 w - - 0 1");
    EXPECT_EQ(board.whiteCastled, 1);
    EXPECT_EQ(board.blackCastled, 0);
    setFen("8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(board.whiteKingSquare, 63);
    EXPECT_EQ(board.blackKingSquare, 63);
    EXPECT_EQ(board.whiteCastled, 1);
}

TEST_F(PositionSetup, UnusedCodesAreNoMen) {
    int codes[64] = {};
    codes[4] = WHITE_KING;
    codes[60] = BLACK_KING;
    codes[10] = 4;
    codes[11] = 12;
    codes[12] = 99;
    setupFromSquares(codes);
    EXPECT_EQ(board.squares[10], EMPTY);
    EXPECT_EQ(board.squares[11], EMPTY);
    EXPECT_EQ(board.squares[12], EMPTY);
    EXPECT_EQ(board.occupiedSquares000, (1ULL << 4) | (1ULL << 60));
}

// Only positions that can arise in a game pass the dialogues' FEN check, which leaves the
// board and the FEN rights as they were whatever it finds.
TEST_F(PositionSetup, ImpossiblePositionsAreRefusedAndChangeNothing) {
    struct Case {
        const char* fen;
        bool plausible;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w", true},    {"4k3/8/8/8/8/8/8/8 w", false}, // no white king
        {"4k3/8/8/8/8/8/8/3KK3 w", false},                                  // two white kings
        {"3kk3/8/8/8/8/8/8/4K3 b", false},                                  // two black kings
        {"4k3/8/8/8/8/8/8/P3K3 w", false},  // a pawn on the first rank
        {"p3k3/8/8/8/8/8/8/4K3 b", false},  // a pawn on the last rank
        {"4k3/4R3/8/8/8/8/8/4K3 w", false}, // Black, not to move, in check
        {"4k3/4R3/8/8/8/8/8/4K3 b", true},  // the side to move may be in check
        {"4k3/8/8/8/8/8/3q4/4K3 b", false}, // White, not to move, in check
    };
    setFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq -");
    const BoardState before = board;
    for (const Case& c : cases) {
        FenRecord record = splitFenRecord((std::string(c.fen) + " - -").c_str());
        EXPECT_EQ(findFenFault(record) == nullptr, c.plausible) << c.fen;
        EXPECT_TRUE(sameBoard(board, before, true)) << c.fen;
        EXPECT_EQ(castlingDenied, DENY_WHITE_QUEEN_SIDE | DENY_BLACK_KING_SIDE) << c.fen;
    }
}

// A right needs its king and rook at home, so a rook that comes home later brings none back;
// an e.p. square needs the double step that just passed over it.
TEST_F(PositionSetup, RightsWithoutTheirMenAndUnexplainedEnPassantAreDropped) {
    ASSERT_TRUE(setupFromFenRecord("r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1"));
    EXPECT_EQ(castlingDenied, DENY_WHITE_KING_SIDE);
    ASSERT_TRUE(setupFromFenRecord("r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1"));
    EXPECT_EQ(castlingDenied, DENY_WHITE_KING_SIDE | DENY_WHITE_QUEEN_SIDE);
    struct Case {
        const char* fen;
        int square;
    } cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 43},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - c6", EN_PASSANT_NONE},   // no pawn beyond it
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6", EN_PASSANT_NONE}, // its start square is taken
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6", EN_PASSANT_NONE},   // the wrong side to take
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 19},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6", EN_PASSANT_NONE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setupFromFenRecord(c.fen)) << c.fen;
        EXPECT_EQ(setupEnPassantSquare, c.square) << c.fen;
    }
}

TEST_F(PositionSetup, NewGameResetsGameAndFenRights) {
    setFen("4k3/8/8/8/8/8/8/4K2R b - e3 0 1");
    play("e8d8");
    board.boardRotated = 1;
    lastScore = 55;
    newGame();
    EXPECT_EQ(board.sideToMove, 0);
    EXPECT_EQ(plyCount, 0);
    EXPECT_TRUE(gameHistory.empty());
    EXPECT_EQ(board.boardRotated, 0);
    EXPECT_EQ(lastScore, 0);
    EXPECT_EQ(castlingDenied, 0);
    EXPECT_EQ(setupEnPassantSquare, EN_PASSANT_ANY);
    EXPECT_GE(signatureHistory.size(), 1024u);
}

// Random text from the FEN alphabet and a few strangers: a placement is either refused with
// the board untouched, or accepted with a consistent record whose moves can all be played.
TEST_F(PositionSetup, ArbitraryPlacementTextIsRefusedOrReadSafely) {
    const std::string alphabet = "PNBRQKpnbrqk12345678/ 9x-";
    std::mt19937 random(99);
    const std::string men = "PNBRQKpnbrqk";
    int accepted = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::string text;
        if (trial % 2 == 0) {
            // Eight ranks of exactly eight squares, then perhaps one character changed.
            for (int rank = 0; rank < 8; ++rank) {
                for (int file = 0; file < 8;) {
                    int gap = static_cast<int>(random() % 4);
                    if (gap > 0 && file + gap <= 8) {
                        text += static_cast<char>('0' + gap);
                        file += gap;
                    } else {
                        text += men[random() % men.size()];
                        ++file;
                    }
                }
                text += rank < 7 ? "/" : "";
            }
            if (random() % 2)
                text[random() % text.size()] = alphabet[random() % alphabet.size()];
        } else {
            int length = static_cast<int>(random() % 80);
            for (int i = 0; i < length; ++i)
                text += alphabet[random() % alphabet.size()];
        }
        BoardState before = board;
        if (!setupFromFen(text.c_str(), "w", "KQkq", "-")) {
            ASSERT_TRUE(sameBoard(board, before, true)) << text;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(boardIsConsistent()) << text;
        MoveList list;
        generateLegalMoves(list);
        ASSERT_TRUE(boardIsConsistent()) << text;
    }
    EXPECT_GT(accepted, 100);
}
