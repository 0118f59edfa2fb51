/*
 * Checks which moves the generator yields, in what order and in what encoding. Positions come from
 * a FEN or from played moves, and the results are read as move texts, by membership or as raw
 * integers. The target mask passed to MoveGenerator limits where men may go, so the enemy's men
 * give captures and the empty squares give the rest. Castling and en passant depend on the moves
 * played and on the FEN fields as well as on the squares, so several tests reach similar
 * placements by different routes.
 */
#include "board/moveGen.h"

#include "boardFixture.h"

namespace {

using Texts = std::vector<std::string>;

// count must not exceed the number of moves, or the range would start before the vector.
Texts lastMoves(const Texts& moves, size_t count) {
    return Texts(moves.end() - static_cast<long>(count), moves.end());
}

} // namespace

using MoveGen = BoardTest;

TEST_F(MoveGen, InitialPositionInGenerationOrder) {
    // Pawns come before knights, each from the lowest square up, with a pawn's single step ahead
    // of its double step.
    Texts expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                      "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                      "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
    EXPECT_EQ(movesOf(WHITE_SIDE), expected);
    MoveList list;
    // With Black's men as the target mask just captures remain, and the initial position has none.
    MoveGenerator(WHITE_SIDE, board.blackPieces, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(MoveGen, EncodingOfTheDocumentedMoves) {
    MoveList list;
    MoveGenerator(WHITE_SIDE, ~board.whitePieces, list);
    // The from square sits in the lowest bits, the to square from bit 6 and the moving man from
    // bit 12. Indexes 9 and 18 follow from the order pinned in the test above.
    EXPECT_EQ(list[9].uInt, 12u + (28u << 6) + (2u << 12)); // e2e4
    EXPECT_EQ(list[18].uInt, 6u + (21u << 6) + (1u << 12)); // g1f3
    setFen("r6k/1P6/8/4Pp2/8/8/8/4K2R w K f6 0 1");
    MoveGenerator(WHITE_SIDE, ~board.whitePieces, list);
    bool foundPromotion = false, foundEnPassant = false, foundCastling = false;
    for (int i = 0; i < list.size(); ++i) {
        // A captured man goes in from bit 16 and the promoted man from bit 20: b7xa8 takes a black
        // rook (14) and makes a queen (7).
        foundPromotion |= list[i].uInt == 49u + (56u << 6) + (2u << 12) + (14u << 16) + (7u << 20);
        // En passant is marked by the pawn's own code, 2, in the promotion field, with the
        // captured pawn (10) named although f6 is empty.
        foundEnPassant |= list[i].uInt == 36u + (45u << 6) + (2u << 12) + (10u << 16) + (2u << 20);
        // Castling carries the king's own code, 3, in the promotion field, which sets it apart
        // from an ordinary king move.
        foundCastling |= list[i].uInt == 4u + (6u << 6) + (3u << 12) + (3u << 20);
    }
    EXPECT_TRUE(foundPromotion);
    EXPECT_TRUE(foundEnPassant);
    EXPECT_TRUE(foundCastling);
}

TEST_F(MoveGen, PromotionsInSquareOrderQueenFirst) {
    setFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    Texts moves = movesOf(WHITE_SIDE);
    Texts expected = {"b7a8q", "b7a8r", "b7a8b", "b7a8n", "b7b8q", "b7b8r", "b7b8b", "b7b8n"};
    // Stops here if the list is too short, since begin() + 8 below would run past its end.
    ASSERT_GE(moves.size(), expected.size());
    EXPECT_EQ(Texts(moves.begin(), moves.begin() + 8), expected);
}

TEST_F(MoveGen, DoubleStepNeedsTheSingleStepFree) {
    // A man on e3 blocks both steps. In the second position the man on e4 blocks just the double
    // step.
    setFen("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1");
    EXPECT_FALSE(hasMove("e2e3"));
    EXPECT_FALSE(hasMove("e2e4"));
    setFen("4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1");
    EXPECT_TRUE(hasMove("e2e3"));
    EXPECT_FALSE(hasMove("e2e4"));
}

TEST_F(MoveGen, EnPassantOnlyRightAfterDoublePush) {
    // Both black pawns end up beside e5, but only f7f5 was the last move, so d6 is no longer
    // available.
    playAll({"e2e4", "d7d5", "e4e5", "f7f5"});
    EXPECT_TRUE(hasMove("e5f6"));
    EXPECT_FALSE(hasMove("e5d6"));
    // One move later the chance has gone.
    playAll({"g1f3", "g8h6"});
    EXPECT_FALSE(hasMove("e5f6"));
}

TEST_F(MoveGen, EnPassantAfterSetupFollowsTheFenField) {
    struct Case {
        const char* fen;
        bool takesD6, takesF6;
    };
    // Black pawns stand on both sides of e5 with their start squares empty, so either could have
    // just moved two squares. The FEN field has to pick between them.
    const Case cases[] = {
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false, true},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", true, false},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", false, false},
        // Without the field, geometry alone decides.
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w", true, true},
    };
    for (const Case& c : cases) {
        setFen(c.fen);
        EXPECT_EQ(hasMove("e5d6"), c.takesD6) << c.fen;
        EXPECT_EQ(hasMove("e5f6"), c.takesF6) << c.fen;
    }
}

TEST_F(MoveGen, FenEnPassantFieldOnlyGovernsTheFirstMove) {
    // The dash rules out en passant for the position as set up. Once Black plays d7d5 the played
    // move decides instead, and e5d6 appears.
    setFen("rnbqkbnr/pppp1ppp/8/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2");
    play("d7d5");
    EXPECT_TRUE(hasMove("e5d6"));
}

TEST_F(MoveGen, CastlingComesLastKingSideFirst) {
    setFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    Texts moves = movesOf(WHITE_SIDE);
    EXPECT_EQ(lastMoves(moves, 2), (Texts{"e1g1", "e1c1"}));
    // Captures only: no castling; non-captures: castling included.
    MoveList list;
    MoveGenerator(WHITE_SIDE, board.blackPieces, list);
    EXPECT_TRUE(list.empty());
    MoveGenerator(WHITE_SIDE, ~board.occupiedSquares000, list);
    // castleMove[1] is White's queen side move, e1c1, the last one generated.
    EXPECT_TRUE(sameMove(list[list.size() - 1], castleMove[1]));
}

TEST_F(MoveGen, CastlingNeedsEmptyAndUnattackedSquares) {
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    };
    // All squares between king and rook must be empty, b1 included, but only those the king stands
    // on, crosses or reaches must be free from attack.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},
        {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", false, true},
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", false, true},  // f1 attacked
        {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", true, false},  // d1 attacked
        {"4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", true, true},   // b1 may be attacked
        {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", false, false}, // in check
        {"4k3/8/8/8/8/8/8/R3K1R1 w KQ - 0 1", false, true},   // no rook on h1
    };
    for (const Case& c : cases) {
        setFen(c.fen);
        EXPECT_EQ(hasMove("e1g1"), c.kingSide) << c.fen;
        EXPECT_EQ(hasMove("e1c1"), c.queenSide) << c.fen;
    }
}

TEST_F(MoveGen, CastlingLostOnceKingOrRookHasMoved) {
    setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // The men return to their old squares, so nothing on the board shows that the kings have
    // moved. The right can be refused only from the history.
    playAll({"e1f1", "e8f8", "f1e1", "f8e8"});
    EXPECT_FALSE(hasMove("e1g1"));
    EXPECT_FALSE(hasMove("e1c1"));
    setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // One rook's trip costs its own side's right and leaves the other wing's, for White and for
    // Black alike.
    playAll({"h1h2", "a8a7", "h2h1", "a7a8"});
    EXPECT_FALSE(hasMove("e1g1"));
    EXPECT_TRUE(hasMove("e1c1"));
    play("e1c1");
    EXPECT_TRUE(hasMove("e8g8"));
    EXPECT_FALSE(hasMove("e8c8"));
}

TEST_F(MoveGen, CastlingLostWhenTheRookIsCapturedOnItsHomeSquare) {
    // The knight takes the h1 rook and a second rook retakes on h1 without ever having
    // stood there before: the king side right is gone all the same.
    setFen("4k3/8/8/7R/8/6n1/8/4K2R b K - 0 1");
    // Black's king move hands the turn back to White, whose castling is then tested.
    playAll({"g3h1", "h5h1", "e8d7"});
    EXPECT_EQ(board.squares[7], WHITE_ROOK);
    EXPECT_FALSE(hasMove("e1g1"));
    // A rook on h1 that was there from the start may castle, so the refusal above comes from the
    // capture and not from how the men stand.
    setFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_TRUE(hasMove("e1g1"));
}

TEST_F(MoveGen, CastlingLostForAKingThatWalkedOntoItsHomeSquare) {
    // A set-up without castling fields (as setup mode makes them) with the king off e1: once
    // it steps onto e1 it has moved, and may not castle however the rooks stand.
    setFen("4k3/8/8/8/8/8/8/R5KR w");
    playAll({"g1f1", "e8d8", "f1e1", "d8e8"});
    EXPECT_FALSE(hasMove("e1g1"));
    EXPECT_FALSE(hasMove("e1c1"));
    // Here the king starts on e1 and only the a1 rook moves, so the king side stays open even
    // though the FEN has no castling field.
    setFen("4k3/8/8/8/8/8/8/R3K2R w");
    playAll({"a1a2", "e8d8", "a2a1", "d8e8"});
    EXPECT_TRUE(hasMove("e1g1"));
}

TEST_F(MoveGen, FenCastlingFieldWithholdsRightsForTheWholeGame) {
    struct Case {
        const char* field;
        bool whiteKing, whiteQueen, blackKing, blackQueen;
    };
    const Case cases[] = {
        {"KQkq", true, true, true, true},
        {"-", false, false, false, false},
        {"Kq", true, false, false, true},
        {"Qk", false, true, true, false},
    };
    for (const Case& c : cases) {
        std::string fen = std::string("r3k2r/p6p/8/8/8/8/P6P/R3K2R w ") + c.field + " - 0 1";
        setFen(fen.c_str());
        EXPECT_EQ(hasMove("e1g1"), c.whiteKing) << c.field;
        EXPECT_EQ(hasMove("e1c1"), c.whiteQueen) << c.field;
        // Three pawn moves pass the turn to Black without touching a king or rook, so they also
        // show that the field still counts later in the game.
        playAll({"a2a3", "a7a6", "h2h3"});
        EXPECT_EQ(hasMove("e8g8"), c.blackKing) << c.field;
        EXPECT_EQ(hasMove("e8c8"), c.blackQueen) << c.field;
    }
    // Without the fields (setup mode) the men and the history decide again.
    setFen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    // The dashes in the FEN deny all four castlings, and clearing them brings both of White's
    // back.
    clearFenRights();
    EXPECT_TRUE(hasMove("e1g1"));
    EXPECT_TRUE(hasMove("e1c1"));
    newGame();
    EXPECT_EQ(castlingDenied, 0);
}

TEST_F(MoveGen, SlidersStopAtTheFirstMan) {
    // The bishop's diagonal runs c4, d5, e6. An enemy on d5 can be taken but not passed, while an
    // own man there ends the ray on c4.
    setFen("4k3/8/8/3p4/8/1B6/8/4K3 w - - 0 1");
    EXPECT_TRUE(hasMove("b3d5"));
    EXPECT_FALSE(hasMove("b3e6"));
    setFen("4k3/8/8/3P4/8/1B6/8/4K3 w - - 0 1");
    EXPECT_TRUE(hasMove("b3c4"));
    EXPECT_FALSE(hasMove("b3d5"));
}

TEST_F(MoveGen, LegalMovesDropThoseLeavingTheKingAttacked) {
    setFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    MoveList list;
    generateLegalMoves(list);
    Texts legal;
    for (int i = 0; i < list.size(); ++i)
        legal.push_back(moveText(list[i]));
    // d2 and f2 are covered by the rook, which is itself unprotected and may be taken.
    EXPECT_EQ(legal, (Texts{"e1d1", "e1f1", "e1e2"}));
    // Sorting out the illegal moves must leave no ply behind in the history.
    EXPECT_EQ(plyCount, 0);
}
