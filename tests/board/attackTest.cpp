/*
 * Checks isAttacked and isInCheck against small positions whose answers can be read off the board.
 * The fixture gives each test a fresh initial position, and every table row sets its own position
 * again, so no row depends on the one before.
 */
#include "board/attack.h"

#include "boardFixture.h"

using Attack = BoardTest;

TEST_F(Attack, DocumentedCases) {
    struct Case {
        const char* fen; // nullptr: the initial position
        int side;
        // A set of squares, bit 0 being a1: the answer is 1 as soon as one of them is attacked.
        // 0x70 is e1, f1 and g1, while 0x30 leaves out g1; the empty set gives 0.
        BitBoard squares;
        int expected;
    };
    // Rank times 8 plus file, both from 0: f3 is 2 * 8 + 5 = 21.
    const int f3 = 21, a8 = 56, a4 = 24, e8 = 60;
    const Case cases[] = {
        {nullptr, BLACK_SIDE, 1ULL << f3, 0},
        {nullptr, WHITE_SIDE, 1ULL << f3, 1},
        {nullptr, WHITE_SIDE, 0, 0},
        {"7k/8/8/8/N7/8/8/R3K3 w - - 0 1", WHITE_SIDE, 1ULL << a8, 0},
        {"7k/8/8/8/N7/8/8/R3K3 w - - 0 1", WHITE_SIDE, 1ULL << a4, 1},
        {"4k3/8/8/1B6/8/8/8/4K3 w - - 0 1", WHITE_SIDE, 1ULL << e8, 1},
        {"4k3/3p4/8/1B6/8/8/8/4K3 w - - 0 1", WHITE_SIDE, 1ULL << e8, 0},
        // Only g1 is attacked, by the knight on h3.
        {"4k3/8/8/8/8/7n/8/4K3 w - - 0 1", BLACK_SIDE, 0x70, 1},
        {"4k3/8/8/8/8/7n/8/4K3 w - - 0 1", BLACK_SIDE, 0x30, 0},
        // Pawns attack diagonally forward only.
        {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", BLACK_SIDE, 1ULL << 3, 1},
        {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", BLACK_SIDE, 1ULL << 4, 0},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", WHITE_SIDE, 1ULL << 19, 1},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", WHITE_SIDE, 1ULL << 21, 1},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", WHITE_SIDE, 1ULL << 20, 0},
        // A man on the square itself blocks nothing; queens count as rooks and bishops.
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", WHITE_SIDE, 1ULL << 63, 1},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", WHITE_SIDE, 1ULL << 56, 1},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", WHITE_SIDE, 1ULL << 57, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE_SIDE, 1ULL << 13, 1},
    };
    for (const Case& c : cases) {
        if (c.fen == nullptr)
            newGame();
        else
            setFen(c.fen);
        // All rows share one test, so the message names the position and squares of a failing row;
        // EXPECT lets the remaining rows run.
        EXPECT_EQ(isAttacked(c.side, c.squares), c.expected)
            << (c.fen ? c.fen : "initial") << " squares " << c.squares;
    }
}

TEST_F(Attack, CheckOfTheSideToMove) {
    EXPECT_EQ(isInCheck(), 0);
    // The rook on h1 reaches the king on e1 over the empty f1 and g1. The same men with Black to
    // move give 0 below, because only the king of the side to move is looked at.
    setFen("4k3/8/8/8/8/8/8/4K2r w - - 0 1");
    EXPECT_EQ(isInCheck(), 1);
    setFen("4k3/8/8/8/8/8/8/4K2r b - - 0 1");
    EXPECT_EQ(isInCheck(), 0);
}
