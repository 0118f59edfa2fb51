#include "search/exchange.h"

#include "searchFixture.h"

namespace {

using Exchange = SearchFixture;

TEST_F(Exchange, WholeExchangeOnTheTargetSquare) {
    struct Case {
        const char* fen;
        const char* capture;
        int value;
    } cases[] = {
        // Queen takes a pawn the other pawn defends.
        {"4k3/8/3p4/4p3/8/8/4Q3/6K1 w - - 0 1", "e2e5", -800},
        // Nothing defends the knight.
        {"4k3/8/8/4n3/8/8/4R3/6K1 w - - 0 1", "e2e5", 300},
        // Pawn takes a defended knight.
        {"4k3/8/3p4/4n3/3P4/8/8/6K1 w - - 0 1", "d4e5", 200},
        // The rook behind the first one joins once the first has taken.
        {"4r1k1/8/8/4r3/8/8/4R3/4R1K1 w - - 0 1", "e2e5", 500},
        // Without the second rook the defended rook is only an even trade.
        {"4r1k1/8/8/4r3/8/8/4R3/6K1 w - - 0 1", "e2e5", 0},
        // The king takes back, but not where a defender still covers the square.
        {"3rk3/8/8/8/8/3P4/4K3/8 b - - 0 1", "d8d3", -400},
        {"3rk3/8/8/5b2/8/3P4/4K3/8 b - - 0 1", "d8d3", 100},
        // Bishop takes a knight that a bishop defends: an even trade.
        {"6k1/8/8/2b5/3N4/4B3/8/6K1 b - - 0 1", "c5d4", 0},
    };
    for (const Case& c : cases) {
        setPosition(c.fen);
        Move move = moveOf(c.capture);
        ASSERT_NE(move.captured(), EMPTY) << c.fen << " " << c.capture;
        EXPECT_EQ(staticExchange(move), c.value) << c.fen << " " << c.capture;
    }
}

TEST_F(Exchange, LosingCapturesAreCheaperVictimsThatLoseTheExchange) {
    setPosition("4k3/8/3p4/4p3/8/8/4Q3/6K1 w - - 0 1");
    EXPECT_TRUE(isLosingCapture(moveOf("e2e5")));
    EXPECT_FALSE(isLosingCapture(moveOf("e2e4")));
    // A capture of a piece worth at least the capturer is never losing.
    setPosition("4k3/8/3p4/4r3/8/8/4R3/6K1 w - - 0 1");
    EXPECT_FALSE(isLosingCapture(moveOf("e2e5")));
    // Nor is a capturing promotion, whatever follows.
    setPosition("1rr3k1/P7/8/8/8/8/8/6K1 w - - 0 1");
    EXPECT_FALSE(isLosingCapture(moveOf("a7b8q")));
}

} // namespace
