// Whether a side attacks a set of squares, under the current occupancy.
#include "board/attack.h"

int isInCheck() {
    if (board.sideToMove == WHITE_SIDE)
        return isAttacked(BLACK_SIDE, board.whiteKing);
    return isAttacked(WHITE_SIDE, board.blackKing);
}
