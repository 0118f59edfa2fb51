// Static exchange evaluation on the target square of a capture, under a changing occupancy.
#include "search/exchange.h"

#include "board/bitboard.h"
#include "board/state.h"

namespace {

// The exchange's own piece values by code; the king is worth more than any exchange, so it
// takes last and a capture that would expose it is never chosen.
constexpr int EXCHANGE_VALUE[16] = {0, 300, 100, 10000, 0, 300, 500, 900,
                                    0, 300, 100, 10000, 0, 300, 500, 900};
// Longest possible exchange: every man of both sides takes once.
constexpr int MAX_EXCHANGE = 34;

// The squares from each square to the edge along each of the eight directions: file and rank
// steps, the first four (east, north, north-east, north-west) towards higher square numbers.
constexpr int DIRECTION_STEPS[8][2] = {{1, 0},  {0, 1},  {1, 1},   {-1, 1},
                                       {-1, 0}, {0, -1}, {-1, -1}, {1, -1}};
struct Rays {
    BitBoard squares[8][64];
};
constexpr Rays makeRays() {
    Rays rays{};
    for (int direction = 0; direction < 8; ++direction)
        for (int sq = 0; sq < 64; ++sq) {
            int file = sq % 8 + DIRECTION_STEPS[direction][0];
            int rank = sq / 8 + DIRECTION_STEPS[direction][1];
            for (; file >= 0 && file < 8 && rank >= 0 && rank < 8;
                 file += DIRECTION_STEPS[direction][0], rank += DIRECTION_STEPS[direction][1])
                rays.squares[direction][sq] |= 1ULL << (rank * 8 + file);
        }
    return rays;
}
constexpr Rays RAYS = makeRays();

// The first occupied square along a direction from sq: the nearest is the lowest member of
// the ray's men when the direction rises, the highest when it falls.
BitBoard rayHit(int direction, int sq, BitBoard occupied) {
    BitBoard men = RAYS.squares[direction][sq] & occupied;
    if (men == 0)
        return 0;
    return 1ULL << (direction < 4 ? lowestMember(men) : lastOne(men));
}

BitBoard rookRayHits(int sq, BitBoard occupied) {
    return rayHit(0, sq, occupied) | rayHit(1, sq, occupied) | rayHit(4, sq, occupied) |
           rayHit(5, sq, occupied);
}

BitBoard bishopRayHits(int sq, BitBoard occupied) {
    return rayHit(2, sq, occupied) | rayHit(3, sq, occupied) | rayHit(6, sq, occupied) |
           rayHit(7, sq, occupied);
}

// Every man of either side in occupied that attacks sq, sliders seen through the squares
// already emptied.
BitBoard attackersOf(int sq, BitBoard occupied) {
    BitBoard rooks = board.whiteRooks | board.blackRooks | board.whiteQueens | board.blackQueens;
    BitBoard bishops =
        board.whiteBishops | board.blackBishops | board.whiteQueens | board.blackQueens;
    BitBoard attackers =
        (KNIGHT_ATTACKS[sq] & (board.whiteKnights | board.blackKnights)) |
        (KING_ATTACKS[sq] & (board.whiteKing | board.blackKing)) |
        (BLACK_PAWN_ATTACKS[sq] & board.whitePawns) | (WHITE_PAWN_ATTACKS[sq] & board.blackPawns) |
        (rookRayHits(sq, occupied) & rooks) | (bishopRayHits(sq, occupied) & bishops);
    return attackers & occupied;
}

// The square of side's least valuable man among attackers, or -1.
int leastValuable(BitBoard attackers, int side) {
    BitBoard own = attackers & (side == WHITE_SIDE ? board.whitePieces : board.blackPieces);
    int bestSquare = -1;
    int bestValue = 0;
    while (own) {
        int sq = lowestMember(own);
        own ^= squareBit[sq];
        int value = EXCHANGE_VALUE[board.squares[sq]];
        if (bestSquare < 0 || value < bestValue) {
            bestSquare = sq;
            bestValue = value;
        }
    }
    return bestSquare;
}

} // namespace

int staticExchange(Move move) {
    int to = move.to();
    int gain[MAX_EXCHANGE];
    BitBoard occupied = board.whitePieces | board.blackPieces;
    occupied ^= squareBit[move.from()];
    gain[0] = EXCHANGE_VALUE[move.captured()];
    int onSquare = EXCHANGE_VALUE[move.piece()];
    int side = board.sideToMove ^ 1;
    int count = 0;
    while (count + 1 < MAX_EXCHANGE) {
        int from = leastValuable(attackersOf(to, occupied), side);
        if (from < 0)
            break;
        ++count;
        gain[count] = onSquare - gain[count - 1];
        // Neither side can do better by going on: the rest of the exchange cannot change the
        // sign of the result.
        if (-gain[count - 1] > gain[count] ? -gain[count - 1] < 0 : gain[count] < 0)
            break;
        onSquare = EXCHANGE_VALUE[board.squares[from]];
        occupied ^= squareBit[from];
        side ^= 1;
    }
    while (count > 0) {
        int next = gain[count];
        --count;
        gain[count] = -(-gain[count] > next ? -gain[count] : next);
    }
    return gain[0];
}

bool isLosingCapture(Move move) {
    int kind = move.promotion() & 7;
    bool promotes = kind == KNIGHT || kind == BISHOP || kind == ROOK || kind == QUEEN;
    if (promotes || move.captured() == EMPTY)
        return false;
    if (EXCHANGE_VALUE[move.captured()] >= EXCHANGE_VALUE[move.piece()])
        return false;
    return staticExchange(move) < 0;
}
