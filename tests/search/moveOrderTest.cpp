/*
 * Checks the order in which a search tries its moves, and the tables that this order learns from.
 * recordCutoff and recordNodeCutoff write killer1, killer2 and historyTable; orderMoves reads them
 * for the ply it is given and sorts a generated list in place. The tests therefore fill the tables
 * first, by recording cut-offs or writing a killer slot, and then order a fresh list. The order
 * they expect is the hash move, good captures, killers, bad captures, and quiet moves by their
 * history.
 */
#include "search/moveOrder.h"

#include <cstdlib>

#include "searchFixture.h"

namespace {

using MoveOrder = SearchFixture;

// Gives the first match only, or -1 when the move is absent, so a duplicate further down the list
// goes unnoticed here.
int indexOf(const MoveList& list, Move move) {
    for (int i = 0; i < list.size(); ++i)
        if (sameMove(list[i], move))
            return i;
    return -1;
}

MoveList allMoves() {
    BitBoard own = board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveList moves;
    // The constructor itself fills the list. The mask of target squares leaves out only those held
    // by the mover's own men, so captures and quiet moves come out together.
    MoveGenerator(board.sideToMove, ~own, moves);
    return moves;
}

TEST_F(MoveOrder, CaptureScoresWeighVictimAttackerAndDefence) {
    struct Case {
        const char* fen;
        const char* move;
        // The numbers fit ten times the victim less the attacker: 10 * 900 - 100 = 8900 for pawn
        // takes queen, 10 * 100 - 900 = 100 for queen takes pawn. A pawn guarding the square costs
        // ten times the attacker more: 100 - 9000 = -8900. A promotion adds the new queen to the
        // victim: 10 * (500 + 900) - 100 = 13900.
        int score;
    } cases[] = {
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 8900},   // pawn takes queen
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 100},     // queen, undefended pawn
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -8900}, // queen, defended pawn
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 8900},    // promotion, square free
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 7900},   // promotion, square attacked
        {"3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7d8q", 13900},  // promotion taking a rook
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 1000},     // the king counts 0
    };
    for (const auto& c : cases) {
        setPosition(c.fen);
        Move move = moveOf(c.move);
        ASSERT_NE(move.uInt, 0u) << c.fen;
        EXPECT_EQ(captureScore(move), c.score) << c.fen << " " << c.move;
    }
}

TEST_F(MoveOrder, CapturesSortHighestFirstAndKeepTiesInOrder) {
    setPosition("4k3/8/2n1r3/3P4/8/8/8/4K3 w - - 0 1");
    MoveList list;
    // Pushed from worst to best, a quiet move, a knight and a rook, so the sort has to reverse the
    // whole list.
    list.push(moveOf("d5d6"));
    list.push(moveOf("d5c6"));
    list.push(moveOf("d5e6"));
    orderCaptures(list);
    EXPECT_TRUE(sameMove(list[0], moveOf("d5e6")));
    EXPECT_TRUE(sameMove(list[1], moveOf("d5c6")));
    EXPECT_TRUE(sameMove(list[2], moveOf("d5d6")));
}

TEST_F(MoveOrder, HashMoveComesFirstOnceEvenWhenItIsACaptureOrAKiller) {
    setPosition("4k3/8/8/3p4/4P3/8/8/4K1N1 w - - 0 1");
    Move capture = moveOf("e4d5");
    MoveList list = allMoves();
    int count = list.size();
    orderMoves(3, list, capture);
    // The hash move has to be moved to the front, not inserted there: the length stays the same.
    ASSERT_EQ(list.size(), count);
    EXPECT_TRUE(sameMove(list[0], capture));
    EXPECT_EQ(indexOf(list, capture), 0);

    Move knight = moveOf("g1f3");
    // The knight move is now both hash move and killer, so two stages could place it. The count
    // below must find it exactly once.
    killer1[3] = knight;
    list = allMoves();
    orderMoves(3, list, knight);
    EXPECT_TRUE(sameMove(list[0], knight));
    EXPECT_TRUE(sameMove(list[1], capture));
    int seen = 0;
    for (int i = 0; i < list.size(); ++i)
        seen += sameMove(list[i], knight);
    EXPECT_EQ(seen, 1);
}

TEST_F(MoveOrder, KillersSitBetweenGoodAndBadCaptures) {
    // Qxd5 takes a defended pawn: a bad capture behind the killer; Qxh5 takes a free one.
    setPosition("4k3/8/4p3/3p3p/8/8/8/3QK1N1 w - - 0 1");
    Move killer = moveOf("g1f3");
    // Killers belong to a ply, so the slot has to match the 5 passed to orderMoves.
    killer1[5] = killer;
    killer2[5] = moveOf("a2a4"); // not a move here: changes nothing
    MoveList list = allMoves();
    orderMoves(5, list, Move{0});
    int good = indexOf(list, moveOf("d1h5"));
    int kill = indexOf(list, killer);
    int bad = indexOf(list, moveOf("d1d5"));
    EXPECT_EQ(good, 0);
    EXPECT_EQ(kill, 1);
    EXPECT_EQ(bad, 2);
}

TEST_F(MoveOrder, QuietMovesFollowHistoryAndOtherwiseGenerationOrder) {
    MoveList generated = allMoves();
    MoveList list = allMoves();
    // With empty tables all these moves are equal, and the sort must leave them as they were
    // generated.
    orderMoves(0, list, Move{0});
    for (int i = 0; i < list.size(); ++i)
        EXPECT_TRUE(sameMove(list[i], generated[i])) << i;

    // A cut-off adds the square of its depth, 12 * 12 = 144 for the knight to f3 (square 21) and 8
    // * 8 = 64 for the one to c3, so f3 comes first.
    recordCutoff(moveOf("g1f3"), 0, 12);
    EXPECT_EQ(historyTable[6][21], 144);
    recordCutoff(moveOf("b1c3"), 1, 8);
    list = allMoves();
    orderMoves(7, list, Move{0}); // no killers at ply 7
    EXPECT_TRUE(sameMove(list[0], moveOf("g1f3")));
    EXPECT_TRUE(sameMove(list[1], moveOf("b1c3")));
    EXPECT_TRUE(sameMove(list[2], generated[0]));

    newGame();
    EXPECT_EQ(historyTable[6][21], 0);
    EXPECT_EQ(killer1[0].uInt, 0u);
}

TEST_F(MoveOrder, KillerRuleShiftsTheOldKillerAndIgnoresRepeats) {
    Move first = moveOf("g1f3");
    Move second = moveOf("b1c3");
    recordCutoff(first, 2, 4);
    // A repeat must not push the same move into the second slot, where it would displace a
    // different killer. The history still counts both: 16 + 16 = 32.
    recordCutoff(first, 2, 4);
    EXPECT_TRUE(sameMove(killer1[2], first));
    EXPECT_EQ(killer2[2].uInt, 0u);
    recordCutoff(second, 2, 4);
    EXPECT_TRUE(sameMove(killer1[2], second));
    EXPECT_TRUE(sameMove(killer2[2], first));
    EXPECT_EQ(historyTable[6][21], 32);
}

TEST_F(MoveOrder, DeepPliesUseNoKillers) {
    Move knight = moveOf("g1f3");
    // From KILLER_PLIES on, a cut-off must leave the killer slots alone, but its history still
    // counts. That history alone brings the knight to the front below.
    recordCutoff(knight, KILLER_PLIES, 4);
    recordCutoff(knight, MAX_PLY - 1, 4);
    for (int ply = 0; ply < KILLER_PLIES; ++ply)
        EXPECT_EQ(killer1[ply].uInt, 0u);
    EXPECT_EQ(historyTable[6][21], 32);
    MoveList list = allMoves();
    orderMoves(KILLER_PLIES + 10, list, Move{0});
    EXPECT_TRUE(sameMove(list[0], knight));
}

// Gravity holds every entry within the bound and reaches it; a capture's cut-off teaches no
// quiet move; a new game empties the table.
TEST_F(MoveOrder, GravityKeepsTheHistoryWithinItsBound) {
    setPosition("4k3/8/4p3/3p3p/8/8/8/3QK1N1 w - - 0 1");
    searchSwitches.historyGravity = true;
    Move cut = moveOf("g1f3");
    Move triedQuiet = moveOf("g1h3");
    Move goodCapture = moveOf("d1h5");
    Move badCapture = moveOf("d1d5");
    // Each list mixes a quiet move with a capture, so the recorder has to sort them out itself.
    const Move quietsTried[] = {triedQuiet, badCapture};
    const Move capturesTried[] = {badCapture, triedQuiet};
    for (int round = 0; round < 200; ++round) {
        recordNodeCutoff(cut, 5, 64 * 4, quietsTried, 2);
        recordNodeCutoff(goodCapture, 5, 4 * (round % 20 + 1), capturesTried, 2);
        // Tested in every round, because a value could pass the bound on its way and come back
        // before the end.
        for (int value : {historyTable[6][21], historyTable[6][23]})
            ASSERT_LE(std::abs(value), HISTORY_MAX) << round;
    }
    EXPECT_EQ(historyTable[6][21], HISTORY_MAX);
    // The move that was tried without causing the cut-off is pushed down as far as the cutting
    // move is pushed up.
    EXPECT_EQ(historyTable[6][23], -HISTORY_MAX);
    newGame();
    EXPECT_EQ(historyTable[6][21], 0);
}

// With the switches off a cut-off teaches the quiet move's history alone, as ever.
TEST_F(MoveOrder, WithoutTheSwitchesOnlyTheQuietCutCounts) {
    setPosition("4k3/8/4p3/3p3p/8/8/8/3QK1N1 w - - 0 1");
    const Move tried[] = {moveOf("g1h3"), moveOf("d1d5")};
    recordNodeCutoff(moveOf("d1h5"), 5, 8, tried, 2);
    recordNodeCutoff(moveOf("g1f3"), 5, 8, tried, 2);
    // Only g1f3 counts, with 8 * 8 = 64. The quiet move tried before it gets no penalty, and the
    // capture on h5 (square 39) gets no entry.
    EXPECT_EQ(historyTable[6][21], 64);
    EXPECT_EQ(historyTable[6][23], 0);
    EXPECT_EQ(historyTable[3][39], 0);
    EXPECT_TRUE(sameMove(killer1[5], moveOf("g1f3")));
}

} // namespace
