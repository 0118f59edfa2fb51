// Playing and taking back moves: incremental updates of every field of board and the history.
#include "board/makeMove.h"

#include <cassert>
#include <cstddef>

#include "board/setup.h"
#include "eval/evaluate.h"

namespace {

// Takes man `code` off square sq: everything but the occupancy, which the callers toggle.
inline void liftMan(int code, int sq) {
    board.squares[sq] = EMPTY;
    *PIECE_BITBOARD[code] ^= squareBit[sq];
    uint64_t key = pieceSquareKey[sq][code];
    board.signature ^= key;
    board.pawnSignature ^= key & PAWN_SIGNATURE_MASK[code];
    if (code & BLACK) {
        board.blackPieces ^= squareBit[sq];
        board.blackSquareScore -= PIECE_SQUARE_VALUE[code][sq];
    } else {
        board.whitePieces ^= squareBit[sq];
        board.whiteSquareScore -= PIECE_SQUARE_VALUE[code][sq];
    }
}

inline void dropMan(int code, int sq) {
    board.squares[sq] = code;
    *PIECE_BITBOARD[code] ^= squareBit[sq];
    uint64_t key = pieceSquareKey[sq][code];
    board.signature ^= key;
    board.pawnSignature ^= key & PAWN_SIGNATURE_MASK[code];
    if (code & BLACK) {
        board.blackPieces ^= squareBit[sq];
        board.blackSquareScore += PIECE_SQUARE_VALUE[code][sq];
        if (code == BLACK_KING)
            board.blackKingSquare = sq;
    } else {
        board.whitePieces ^= squareBit[sq];
        board.whiteSquareScore += PIECE_SQUARE_VALUE[code][sq];
        if (code == WHITE_KING)
            board.whiteKingSquare = sq;
    }
}

inline void toggleOccupancy(int sq) {
    board.occupiedSquares000 ^= squareBit[sq];
    board.occupiedSquares045 ^= rotatedBit045[sq];
    board.occupiedSquares090 ^= rotatedBit090[sq];
    board.occupiedSquares315 ^= rotatedBit315[sq];
}

// Adds (sign 1) or removes (sign -1) man `code` from the running counts of its side.
inline void countMan(int code, int sign) {
    int type = code & 7;
    int value = sign * PIECE_VALUE[code];
    int units = sign * PIECE_UNITS[code];
    int minors = (type == KNIGHT || type == BISHOP) ? sign : 0;
    int majors = type == ROOK ? sign : type == QUEEN ? 2 * sign : 0;
    int pieceUnits = type == PAWN ? 0 : units;
    board.pieceCount[code] += sign;
    if (code & BLACK) {
        board.blackMaterial += value;
        board.blackTotalUnits += units;
        board.blackMinors += minors;
        board.blackMajors += majors;
        board.blackPieceUnits += pieceUnits;
    } else {
        board.whiteMaterial += value;
        board.whiteTotalUnits += units;
        board.whiteMinors += minors;
        board.whiteMajors += majors;
        board.whitePieceUnits += pieceUnits;
    }
}

// The rook's part of a castling, and the castled flag (1 after the move, 0 once undone).
void moveCastlingRook(Move move, bool undo) {
    static const int ROOK_FROM[4] = {7, 0, 63, 56};
    static const int ROOK_TO[4] = {5, 3, 61, 59};
    // Queen side before king side, White before Black within each.
    static const int TEST_ORDER[4] = {1, 3, 0, 2};
    for (int i : TEST_ORDER) {
        if (!sameMove(move, castleMove[i]))
            continue;
        int rook = i < 2 ? WHITE_ROOK : BLACK_ROOK;
        int from = undo ? ROOK_TO[i] : ROOK_FROM[i];
        int to = undo ? ROOK_FROM[i] : ROOK_TO[i];
        liftMan(rook, from);
        dropMan(rook, to);
        toggleOccupancy(from);
        toggleOccupancy(to);
        if (i < 2)
            board.whiteCastled = undo ? 0 : 1;
        else
            board.blackCastled = undo ? 0 : 1;
        return;
    }
    // The generator produces no other king move with the king's code as promotion field.
    assert(false && "castling move not among castleMove");
}

void growPlyHistory() {
    std::size_t wanted = signatureHistory.size() * 2 + 64;
    signatureHistory.resize(wanted);
    reversibleHistory.resize(wanted);
}

} // namespace

void makeMove(const MoveList& list, int index) {
    Move move = list[index];
    gameHistory.push(move);
    int from = move.from(), to = move.to();
    int piece = move.piece(), captured = move.captured(), promotion = move.promotion();
    int reversible = 0;
    if (captured == EMPTY) {
        if (promotion == EMPTY) {
            liftMan(piece, from);
            dropMan(piece, to);
            toggleOccupancy(from);
            toggleOccupancy(to);
            reversible = (piece & 7) != PAWN;
        } else if ((promotion & 7) == KING) {
            liftMan(piece, from);
            dropMan(piece, to);
            toggleOccupancy(from);
            toggleOccupancy(to);
            moveCastlingRook(move, false);
            reversible = 1;
        } else {
            liftMan(piece, from);
            dropMan(promotion, to);
            countMan(piece, -1);
            countMan(promotion, 1);
            toggleOccupancy(from);
            toggleOccupancy(to);
        }
    } else if (promotion == EMPTY) {
        liftMan(captured, to);
        countMan(captured, -1);
        liftMan(piece, from);
        dropMan(piece, to);
        toggleOccupancy(from);
    } else if ((promotion & 7) == PAWN) {
        int victim = (piece & BLACK) ? to + 8 : to - 8;
        liftMan(captured, victim);
        countMan(captured, -1);
        liftMan(piece, from);
        dropMan(piece, to);
        toggleOccupancy(from);
        toggleOccupancy(to);
        toggleOccupancy(victim);
    } else {
        liftMan(captured, to);
        countMan(captured, -1);
        liftMan(piece, from);
        dropMan(promotion, to);
        countMan(piece, -1);
        countMan(promotion, 1);
        toggleOccupancy(from);
    }
    board.signature ^= sideKey;
    board.sideToMove ^= 1;
    if (plyCount >= static_cast<int>(signatureHistory.size()))
        growPlyHistory();
    reversibleHistory[plyCount] = reversible;
    signatureHistory[plyCount] = board.signature;
    ++plyCount;
#ifndef NDEBUG
    assert(boardIsConsistent());
#endif
}

void unmakeMove(const MoveList& list, int index) {
    Move move = list[index];
    int from = move.from(), to = move.to();
    int piece = move.piece(), captured = move.captured(), promotion = move.promotion();
    if (captured == EMPTY) {
        if (promotion == EMPTY) {
            liftMan(piece, to);
            dropMan(piece, from);
            toggleOccupancy(from);
            toggleOccupancy(to);
        } else if ((promotion & 7) == KING) {
            liftMan(piece, to);
            dropMan(piece, from);
            toggleOccupancy(from);
            toggleOccupancy(to);
            moveCastlingRook(move, true);
        } else {
            liftMan(promotion, to);
            dropMan(piece, from);
            countMan(promotion, -1);
            countMan(piece, 1);
            toggleOccupancy(from);
            toggleOccupancy(to);
        }
    } else if (promotion == EMPTY) {
        liftMan(piece, to);
        dropMan(piece, from);
        dropMan(captured, to);
        countMan(captured, 1);
        toggleOccupancy(from);
    } else if ((promotion & 7) == PAWN) {
        int victim = (piece & BLACK) ? to + 8 : to - 8;
        liftMan(piece, to);
        dropMan(piece, from);
        dropMan(captured, victim);
        countMan(captured, 1);
        toggleOccupancy(from);
        toggleOccupancy(to);
        toggleOccupancy(victim);
    } else {
        liftMan(promotion, to);
        dropMan(piece, from);
        dropMan(captured, to);
        countMan(promotion, -1);
        countMan(piece, 1);
        countMan(captured, 1);
        toggleOccupancy(from);
    }
    gameHistory.pop();
    board.sideToMove ^= 1;
    --plyCount;
    board.signature ^= sideKey;
#ifndef NDEBUG
    assert(boardIsConsistent());
#endif
}

bool sameBoard(const BoardState& a, const BoardState& b, bool compareCastled) {
    for (int sq = 0; sq < 64; ++sq)
        if (a.squares[sq] != b.squares[sq])
            return false;
    for (int code = 0; code < 16; ++code)
        if (a.pieceCount[code] != b.pieceCount[code])
            return false;
    bool castledSame = !compareCastled ||
                       (a.whiteCastled == b.whiteCastled && a.blackCastled == b.blackCastled);
    return castledSame && a.whiteKing == b.whiteKing && a.whiteQueens == b.whiteQueens &&
           a.whiteRooks == b.whiteRooks && a.whiteBishops == b.whiteBishops &&
           a.whiteKnights == b.whiteKnights && a.whitePawns == b.whitePawns &&
           a.blackKing == b.blackKing && a.blackQueens == b.blackQueens &&
           a.blackRooks == b.blackRooks && a.blackBishops == b.blackBishops &&
           a.blackKnights == b.blackKnights && a.blackPawns == b.blackPawns &&
           a.whitePieces == b.whitePieces && a.blackPieces == b.blackPieces &&
           a.occupiedSquares000 == b.occupiedSquares000 &&
           a.occupiedSquares045 == b.occupiedSquares045 &&
           a.occupiedSquares090 == b.occupiedSquares090 &&
           a.occupiedSquares315 == b.occupiedSquares315 && a.signature == b.signature &&
           a.pawnSignature == b.pawnSignature && a.sideToMove == b.sideToMove &&
           a.whiteKingSquare == b.whiteKingSquare && a.blackKingSquare == b.blackKingSquare &&
           a.whiteMaterial == b.whiteMaterial && a.blackMaterial == b.blackMaterial &&
           a.whiteSquareScore == b.whiteSquareScore &&
           a.blackSquareScore == b.blackSquareScore && a.whiteMinors == b.whiteMinors &&
           a.blackMinors == b.blackMinors && a.whiteMajors == b.whiteMajors &&
           a.blackMajors == b.blackMajors && a.whitePieceUnits == b.whitePieceUnits &&
           a.blackPieceUnits == b.blackPieceUnits && a.whiteTotalUnits == b.whiteTotalUnits &&
           a.blackTotalUnits == b.blackTotalUnits && a.boardRotated == b.boardRotated;
}

bool boardIsConsistent() {
    BoardState saved = board;
    setupFromSquares(saved.squares);
    BoardState recounted = board;
    board = saved;
    // A recount takes a king off its home square for a castled one, whatever the game did,
    // so the castled flags are not compared; nor is the square of a king that was captured
    // in a set-up position that allowed it.
    recounted.whiteKingSquare = board.whiteKing ? recounted.whiteKingSquare : board.whiteKingSquare;
    recounted.blackKingSquare = board.blackKing ? recounted.blackKingSquare : board.blackKingSquare;
    return sameBoard(saved, recounted, false);
}
