// Pseudo-legal moves in the engine's fixed order: pawns, knights, bishops, rooks, queens, king,
// each man from the lowest square up and its destinations likewise.
#include "board/moveGen.h"

#include "board/attack.h"
#include "board/makeMove.h"

namespace {

// Castling data per side (0 White, 1 Black).
constexpr int KING_HOME[2] = {4, 60};
constexpr int KING_SIDE_ROOK_HOME[2] = {7, 63};
constexpr int QUEEN_SIDE_ROOK_HOME[2] = {0, 56};
// Bits 5 and 6, the squares between king (4) and rook (7); shifting by 56 moves the mask up seven
// ranks to squares 61 and 62 for Black.
constexpr BitBoard KING_SIDE_EMPTY[2] = {0x60ULL, 0x60ULL << 56};
// Bits 4, 5 and 6: where the king stands, crosses and lands, none of which may be attacked.
constexpr BitBoard KING_SIDE_SAFE[2] = {0x70ULL, 0x70ULL << 56};
constexpr BitBoard QUEEN_SIDE_EMPTY[2] = {0x0EULL, 0x0EULL << 56};
// Bits 2, 3 and 4. Square 1 must be empty but is left out here, because only the rook passes over
// it and an attack there does not matter.
constexpr BitBoard QUEEN_SIDE_SAFE[2] = {0x1CULL, 0x1CULL << 56};
constexpr int DENY_KING_SIDE[2] = {DENY_WHITE_KING_SIDE, DENY_BLACK_KING_SIDE};
constexpr int DENY_QUEEN_SIDE[2] = {DENY_WHITE_QUEEN_SIDE, DENY_BLACK_QUEEN_SIDE};

constexpr int LOST_KING_SIDE = 1;
constexpr int LOST_QUEEN_SIDE = 2;

// Appends a move from `from` to every member of `destinations`.
inline void addMoves(int from, int piece, BitBoard destinations, MoveList& list) {
    while (destinations) {
        int to = lowestMember(destinations);
        // The captured code is read from the board now, EMPTY for a quiet move, so the list fits
        // only the position it was generated in.
        list.push(makeMoveValue(from, to, piece, board.squares[to], EMPTY));
        destinations ^= squareBit[to];
    }
}

// Each lambda passed in has its own type and so its own instance, which lets the compiler inline
// the look-up. Slider look-ups know occupancy but not colour, so only the mask with targets keeps
// a man from taking its own side.
template <typename Attacks>
inline void addPieceMoves(BitBoard men, int piece, BitBoard targets, MoveList& list,
                          Attacks attacks) {
    while (men) {
        int from = lowestMember(men);
        addMoves(from, piece, attacks(from) & targets, list);
        men ^= squareBit[from];
    }
}

// Castling rights that the game so far has spent: any move from or onto the king's home square
// (the king moved, or came there from the square a set-up gave it), or from or onto a rook's
// home square (the rook moved, or was captured there).
int castlingLost(int side) {
    int lost = 0;
    int kingHome = KING_HOME[side];
    int kingRook = KING_SIDE_ROOK_HOME[side];
    int queenRook = QUEEN_SIDE_ROOK_HOME[side];
    // The rights are recomputed from the whole history instead of being stored, so a take-back
    // restores them just by popping the move. The mover's colour is not looked at: a black capture
    // on square 7 costs White the king side exactly as a move of the rook from 7 would.
    for (int i = 0; i < gameHistory.size(); ++i) {
        Move move = gameHistory[i];
        int from = move.from(), to = move.to();
        if (from == kingHome || to == kingHome)
            return LOST_KING_SIDE | LOST_QUEEN_SIDE;
        if (from == kingRook || to == kingRook)
            lost |= LOST_KING_SIDE;
        if (from == queenRook || to == queenRook)
            lost |= LOST_QUEEN_SIDE;
    }
    return lost;
}

// Whether a pawn of `side` may take the opposing pawn on `beside` en passant, landing on
// `landing`: right after that pawn's double step or, before the first move of a set-up
// position, where the FEN allowed it (anywhere when the FEN had no such field).
inline bool mayTakeEnPassant(int side, int beside, int landing) {
    if (gameHistory.empty())
        return setupEnPassantSquare == EN_PASSANT_ANY || setupEnPassantSquare == landing;
    Move last = gameHistory.back();
    int theirPawn = side == WHITE_SIDE ? BLACK_PAWN : WHITE_PAWN;
    // For a white pawn on 36 with a black pawn beside it on 35, the last move must have been that
    // pawn going from 51 to 35.
    int doubleStepFrom = side == WHITE_SIDE ? beside + 16 : beside - 16;
    return last.piece() == theirPawn && last.from() == doubleStepFrom && last.to() == beside;
}

void addPawnMoves(int side, BitBoard targets, MoveList& list) {
    const bool white = side == WHITE_SIDE;
    const int pawn = white ? WHITE_PAWN : BLACK_PAWN;
    const int theirPawn = white ? BLACK_PAWN : WHITE_PAWN;
    const int colour = white ? WHITE : BLACK;
    const BitBoard empty = ~board.occupiedSquares000;
    const BitBoard theirs = white ? board.blackPieces : board.whitePieces;
    const BitBoard promotionRank = white ? rankMask[8] : rankMask[1];
    const BitBoard enPassantRank = white ? rankMask[5] : rankMask[4];
    const BitBoard* single = white ? WHITE_PAWN_MOVES : BLACK_PAWN_MOVES;
    const BitBoard* doubles = white ? WHITE_PAWN_DOUBLE_MOVES : BLACK_PAWN_DOUBLE_MOVES;
    const BitBoard* captures = white ? WHITE_PAWN_ATTACKS : BLACK_PAWN_ATTACKS;
    // One rank is 8 and one file is 1, so east is 8 + 1 = 9 for White and -8 + 1 = -7 for Black.
    const int eastLanding = white ? 9 : -7;
    const int westLanding = white ? 7 : -9;

    BitBoard pawns = white ? board.whitePawns : board.blackPawns;
    while (pawns) {
        int from = lowestMember(pawns);
        BitBoard destinations = single[from] & targets & empty;
        // An occupied square directly ahead leaves the set empty, which keeps the double step from
        // jumping over a man.
        if (destinations)
            destinations |= doubles[from] & targets & empty;
        destinations |= captures[from] & targets & theirs;
        while (destinations) {
            int to = lowestMember(destinations);
            int captured = board.squares[to];
            if (squareBit[to] & promotionRank) {
                // The promotion field holds the full code with its colour, since makeMove puts
                // that very code on the board and counts it.
                list.push(makeMoveValue(from, to, pawn, captured, colour | QUEEN));
                list.push(makeMoveValue(from, to, pawn, captured, colour | ROOK));
                list.push(makeMoveValue(from, to, pawn, captured, colour | BISHOP));
                list.push(makeMoveValue(from, to, pawn, captured, colour | KNIGHT));
            } else {
                list.push(makeMoveValue(from, to, pawn, captured, EMPTY));
            }
            destinations ^= squareBit[to];
        }
        if (squareBit[from] & enPassantRank) {
            // Targets are tested on the neighbouring pawn's square rather than on the landing
            // square, which is empty; a target set of opposing men alone therefore still yields en
            // passant.
            if (EAST_NEIGHBOUR[from] & targets) {
                int beside = from + 1, landing = from + eastLanding;
                // The pawn's own code in the promotion field marks the move as en passant, and
                // makeMove finds the victim from the landing square. A white pawn on 36 taking the
                // one on 37 lands on 45, and 45 - 8 gives 37 again.
                if (board.squares[beside] == theirPawn && board.squares[landing] == EMPTY &&
                    mayTakeEnPassant(side, beside, landing))
                    list.push(makeMoveValue(from, landing, pawn, theirPawn, pawn));
            }
            if (WEST_NEIGHBOUR[from] & targets) {
                int beside = from - 1, landing = from + westLanding;
                if (board.squares[beside] == theirPawn && board.squares[landing] == EMPTY &&
                    mayTakeEnPassant(side, beside, landing))
                    list.push(makeMoveValue(from, landing, pawn, theirPawn, pawn));
            }
        }
        pawns ^= squareBit[from];
    }
}

void addCastling(int side, BitBoard targets, MoveList& list) {
    const int king = side == WHITE_SIDE ? WHITE_KING : BLACK_KING;
    const int rook = side == WHITE_SIDE ? WHITE_ROOK : BLACK_ROOK;
    if (board.squares[KING_HOME[side]] != king)
        return;
    // The squares between king and rook must also lie in targets, so a target set of opposing men
    // alone produces no castling.
    const BitBoard free = targets & ~board.occupiedSquares000;
    bool kingSide = board.squares[KING_SIDE_ROOK_HOME[side]] == rook &&
                    (free & KING_SIDE_EMPTY[side]) == KING_SIDE_EMPTY[side] &&
                    !(castlingDenied & DENY_KING_SIDE[side]);
    bool queenSide = board.squares[QUEEN_SIDE_ROOK_HOME[side]] == rook &&
                     (free & QUEEN_SIDE_EMPTY[side]) == QUEEN_SIDE_EMPTY[side] &&
                     !(castlingDenied & DENY_QUEEN_SIDE[side]);
    if (!kingSide && !queenSide)
        return;
    // The history scan and the attack tests cost the most, so they run only once the cheap tests
    // on men, empty squares and denied rights have passed.
    int lost = castlingLost(side);
    int them = side ^ 1;
    // The crossing square has to be tested here, because generateLegalMoves looks only at where
    // the king ends up. Entries 0 and 1 of castleMove are White's king and queen side, 2 and 3
    // Black's, the same order moveCastlingRook relies on.
    if (kingSide && !(lost & LOST_KING_SIDE) && !isAttacked(them, KING_SIDE_SAFE[side]))
        list.push(castleMove[2 * side]);
    if (queenSide && !(lost & LOST_QUEEN_SIDE) && !isAttacked(them, QUEEN_SIDE_SAFE[side]))
        list.push(castleMove[2 * side + 1]);
}

} // namespace

void MoveGenerator(int side, BitBoard targets, MoveList& list) {
    list.clear();
    addPawnMoves(side, targets, list);
    const bool white = side == WHITE_SIDE;
    const int colour = white ? WHITE : BLACK;
    auto knight = [](int sq) { return KNIGHT_ATTACKS[sq]; };
    auto bishop = [](int sq) { return bishopAttacks(sq); };
    auto rook = [](int sq) { return rookAttacks(sq); };
    auto queen = [](int sq) { return queenAttacks(sq); };
    auto king = [](int sq) { return KING_ATTACKS[sq]; };
    // The order of these calls is the engine's fixed move order, so swapping two of them changes
    // the order of every list that holds moves of both kinds.
    addPieceMoves(white ? board.whiteKnights : board.blackKnights, colour | KNIGHT, targets, list,
                  knight);
    addPieceMoves(white ? board.whiteBishops : board.blackBishops, colour | BISHOP, targets, list,
                  bishop);
    addPieceMoves(white ? board.whiteRooks : board.blackRooks, colour | ROOK, targets, list, rook);
    addPieceMoves(white ? board.whiteQueens : board.blackQueens, colour | QUEEN, targets, list,
                  queen);
    addPieceMoves(white ? board.whiteKing : board.blackKing, colour | KING, targets, list, king);
    addCastling(side, targets, list);
}

void generateLegalMoves(MoveList& list) {
    int side = board.sideToMove;
    BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    MoveGenerator(side, ~own, list);
    // This must stay a reference: makeMove changes the bitboard behind it, so after a king move
    // the test sees the new square, where a copy would still hold the old one.
    const BitBoard& king = side == WHITE_SIDE ? board.whiteKing : board.blackKing;
    int kept = 0;
    for (int i = 0; i < list.size(); ++i) {
        makeMove(list, i);
        bool legal = !isAttacked(side ^ 1, king);
        unmakeMove(list, i);
        // Legal moves are packed towards the front. As kept never exceeds i, no unread move is
        // overwritten: with three moves and the second illegal, move 2 goes to slot 1 and one pop
        // drops the tail. The write waits until after unmakeMove, which reads list[i] again.
        if (legal)
            list[kept++] = list[i];
    }
    while (list.size() > kept)
        list.pop();
}
