// Playing and taking back moves: incremental updates of every field of board and the history.
#include "board/makeMove.h"

#include <cassert>
#include <cstddef>

#include "board/setup.h"
#include "eval/state.h"

namespace {

// The fields of one colour, chosen at compile time so that the hot paths carry no colour tests.
template <bool BLACK_MAN> struct Side;
template <> struct Side<false> {
    static int& kingSquare() { return board.whiteKingSquare; }
    static int& material() { return board.whiteMaterial; }
    static int& totalUnits() { return board.whiteTotalUnits; }
    static int& minors() { return board.whiteMinors; }
    static int& majors() { return board.whiteMajors; }
    static int& pieceUnits() { return board.whitePieceUnits; }
    static int& castled() { return board.whiteCastled; }
    static constexpr int KING_CODE = WHITE_KING;
};
template <> struct Side<true> {
    static int& kingSquare() { return board.blackKingSquare; }
    static int& material() { return board.blackMaterial; }
    static int& totalUnits() { return board.blackTotalUnits; }
    static int& minors() { return board.blackMinors; }
    static int& majors() { return board.blackMajors; }
    static int& pieceUnits() { return board.blackPieceUnits; }
    static int& castled() { return board.blackCastled; }
    static constexpr int KING_CODE = BLACK_KING;
};

// The XOR and sum updates of one move, gathered in registers, written to board once and kept
// in the move's record for the take-back.
using Change = UndoRecord;

// Takes man `code` (of colour BLACK_MAN) off square sq: everything but the occupancy, which
// the callers toggle.
template <bool BLACK_MAN> inline void liftMan(Change& change, int code, int sq) {
    board.squares[sq] = EMPTY;
    board.*PIECE_BITBOARD[code] ^= squareBit[sq];
    uint64_t key = pieceSquareKey[sq][code];
    change.key ^= key;
    change.pawnKey ^= key & PAWN_SIGNATURE_MASK[code];
    change.pieces[BLACK_MAN] ^= squareBit[sq];
    change.squareScore[BLACK_MAN] -= PIECE_SQUARE_VALUE[code][sq];
}

template <bool BLACK_MAN> inline void dropMan(Change& change, int code, int sq) {
    board.squares[sq] = code;
    board.*PIECE_BITBOARD[code] ^= squareBit[sq];
    uint64_t key = pieceSquareKey[sq][code];
    change.key ^= key;
    change.pawnKey ^= key & PAWN_SIGNATURE_MASK[code];
    change.pieces[BLACK_MAN] ^= squareBit[sq];
    change.squareScore[BLACK_MAN] += PIECE_SQUARE_VALUE[code][sq];
    if (code == Side<BLACK_MAN>::KING_CODE)
        Side<BLACK_MAN>::kingSquare() = sq;
}

// liftMan from `from` and dropMan on `to` of the same man, with one update of its bitboard.
template <bool BLACK_MAN> inline void shiftMan(Change& change, int code, int from, int to) {
    board.squares[from] = EMPTY;
    board.squares[to] = code;
    BitBoard fromTo = squareBit[from] | squareBit[to];
    board.*PIECE_BITBOARD[code] ^= fromTo;
    uint64_t key = pieceSquareKey[from][code] ^ pieceSquareKey[to][code];
    change.key ^= key;
    change.pawnKey ^= key & PAWN_SIGNATURE_MASK[code];
    change.pieces[BLACK_MAN] ^= fromTo;
    change.squareScore[BLACK_MAN] += PIECE_SQUARE_VALUE[code][to] - PIECE_SQUARE_VALUE[code][from];
    if (code == Side<BLACK_MAN>::KING_CODE)
        Side<BLACK_MAN>::kingSquare() = to;
}

inline void toggleOccupancy(Change& change, int sq) {
    change.occupied000 ^= squareBit[sq];
    change.occupied045 ^= rotatedBit045[sq];
    change.occupied090 ^= rotatedBit090[sq];
    change.occupied315 ^= rotatedBit315[sq];
}

// Writes the gathered updates, the side key included, to board.
inline void applyChange(const Change& change) {
    board.signature ^= change.key ^ sideKey;
    board.pawnSignature ^= change.pawnKey;
    board.whitePieces ^= change.pieces[0];
    board.blackPieces ^= change.pieces[1];
    board.occupiedSquares000 ^= change.occupied000;
    board.occupiedSquares045 ^= change.occupied045;
    board.occupiedSquares090 ^= change.occupied090;
    board.occupiedSquares315 ^= change.occupied315;
    board.whiteSquareScore += change.squareScore[0];
    board.blackSquareScore += change.squareScore[1];
}

// Adds (sign 1) or removes (sign -1) man `code` from the running counts of its side.
template <bool BLACK_MAN> inline void countMan(int code, int sign) {
    int type = code & 7;
    int units = sign * PIECE_UNITS[code];
    board.pieceCount[code] += sign;
    Side<BLACK_MAN>::material() += sign * PIECE_VALUE[code];
    Side<BLACK_MAN>::totalUnits() += units;
    Side<BLACK_MAN>::minors() += (type == KNIGHT || type == BISHOP) ? sign : 0;
    Side<BLACK_MAN>::majors() += type == ROOK ? sign : type == QUEEN ? 2 * sign : 0;
    Side<BLACK_MAN>::pieceUnits() += type == PAWN ? 0 : units;
}

// The rook's part of a castling, and the castled flag (1 after the move, 0 once undone).
template <bool BLACK_MAN> void moveCastlingRook(Change& change, Move move, bool undo) {
    static const int ROOK_FROM[4] = {7, 0, 63, 56};
    static const int ROOK_TO[4] = {5, 3, 61, 59};
    // Queen side is tested before king side, as a castling is recognised by its whole value.
    const int first = BLACK_MAN ? 2 : 0;
    for (int i : {first + 1, first}) {
        if (!sameMove(move, castleMove[i]))
            continue;
        int rook = BLACK_MAN ? BLACK_ROOK : WHITE_ROOK;
        int from = undo ? ROOK_TO[i] : ROOK_FROM[i];
        int to = undo ? ROOK_FROM[i] : ROOK_TO[i];
        shiftMan<BLACK_MAN>(change, rook, from, to);
        toggleOccupancy(change, from);
        toggleOccupancy(change, to);
        Side<BLACK_MAN>::castled() = undo ? 0 : 1;
        return;
    }
    // The generator produces no other king move with the king's code as promotion field.
    assert(false && "castling move not among castleMove");
}

void growPlyHistory() {
    std::size_t wanted = signatureHistory.size() * 2 + 64;
    signatureHistory.resize(wanted);
    reversibleHistory.resize(wanted);
    undoHistory.resize(wanted);
}

// Step 2 of makeMove for a mover of colour US; returns the reversible flag.
template <bool US> int playMove(Change& change, Move move) {
    constexpr bool THEM = !US;
    int from = move.from(), to = move.to();
    int piece = move.piece(), captured = move.captured(), promotion = move.promotion();
    if (captured == EMPTY) {
        if (promotion == EMPTY) {
            shiftMan<US>(change, piece, from, to);
            toggleOccupancy(change, from);
            toggleOccupancy(change, to);
            return (piece & 7) != PAWN;
        }
        if ((promotion & 7) == KING) {
            shiftMan<US>(change, piece, from, to);
            toggleOccupancy(change, from);
            toggleOccupancy(change, to);
            moveCastlingRook<US>(change, move, false);
            return 1;
        }
        liftMan<US>(change, piece, from);
        dropMan<US>(change, promotion, to);
        countMan<US>(piece, -1);
        countMan<US>(promotion, 1);
        toggleOccupancy(change, from);
        toggleOccupancy(change, to);
        return 0;
    }
    if (promotion == EMPTY) {
        liftMan<THEM>(change, captured, to);
        countMan<THEM>(captured, -1);
        shiftMan<US>(change, piece, from, to);
        toggleOccupancy(change, from);
    } else if ((promotion & 7) == PAWN) {
        int victim = US ? to + 8 : to - 8;
        liftMan<THEM>(change, captured, victim);
        countMan<THEM>(captured, -1);
        shiftMan<US>(change, piece, from, to);
        toggleOccupancy(change, from);
        toggleOccupancy(change, to);
        toggleOccupancy(change, victim);
    } else {
        liftMan<THEM>(change, captured, to);
        countMan<THEM>(captured, -1);
        liftMan<US>(change, piece, from);
        dropMan<US>(change, promotion, to);
        countMan<US>(piece, -1);
        countMan<US>(promotion, 1);
        toggleOccupancy(change, from);
    }
    return 0;
}

// Puts back the men that playMove moved, took or promoted, with their counts: the squares
// and the piece bitboards. Everything else comes back from the move's record.
template <bool US> void restoreMen(Move move) {
    constexpr bool THEM = !US;
    int from = move.from(), to = move.to();
    int piece = move.piece(), captured = move.captured(), promotion = move.promotion();
    board.squares[from] = piece;
    board.squares[to] = captured;
    if (promotion == EMPTY) {
        board.*PIECE_BITBOARD[piece] ^= squareBit[from] | squareBit[to];
        if (captured != EMPTY) {
            board.*PIECE_BITBOARD[captured] ^= squareBit[to];
            countMan<THEM>(captured, 1);
        }
        return;
    }
    switch (promotion & 7) {
    case KING: {
        board.*PIECE_BITBOARD[piece] ^= squareBit[from] | squareBit[to];
        // The rook stands beside the king on the side the king went to.
        bool kingSide = to > from;
        int rookHome = kingSide ? to + 1 : to - 2;
        int rookThere = kingSide ? to - 1 : to + 1;
        int rook = US ? BLACK_ROOK : WHITE_ROOK;
        board.squares[rookHome] = rook;
        board.squares[rookThere] = EMPTY;
        board.*PIECE_BITBOARD[rook] ^= squareBit[rookHome] | squareBit[rookThere];
        return;
    }
    case PAWN: {
        int victim = US ? to + 8 : to - 8;
        board.squares[to] = EMPTY;
        board.squares[victim] = captured;
        board.*PIECE_BITBOARD[piece] ^= squareBit[from] | squareBit[to];
        board.*PIECE_BITBOARD[captured] ^= squareBit[victim];
        countMan<THEM>(captured, 1);
        return;
    }
    default:
        board.*PIECE_BITBOARD[piece] ^= squareBit[from];
        board.*PIECE_BITBOARD[promotion] ^= squareBit[to];
        countMan<US>(promotion, -1);
        countMan<US>(piece, 1);
        if (captured != EMPTY) {
            board.*PIECE_BITBOARD[captured] ^= squareBit[to];
            countMan<THEM>(captured, 1);
        }
        return;
    }
}

} // namespace

void makeMove(const MoveList& list, int index) {
    Move move = list[index];
    gameHistory.push(move);
    if (plyCount >= static_cast<int>(undoHistory.size()))
        growPlyHistory();
    Change change{};
    change.kingSquareBefore[0] = board.whiteKingSquare;
    change.kingSquareBefore[1] = board.blackKingSquare;
    change.castledBefore[0] = board.whiteCastled;
    change.castledBefore[1] = board.blackCastled;
    int reversible =
        (move.piece() & BLACK) ? playMove<true>(change, move) : playMove<false>(change, move);
    applyChange(change);
    undoHistory[plyCount] = change;
    board.sideToMove ^= 1;
    reversibleHistory[plyCount] = reversible;
    signatureHistory[plyCount] = board.signature;
    ++plyCount;
    // The check restores board after its recount.
    // cppcheck-suppress assertWithSideEffect
    assert(boardIsConsistent());
}

void unmakeMove(const MoveList& list, int index) {
    Move move = list[index];
    --plyCount;
    const UndoRecord& record = undoHistory[plyCount];
    if (move.piece() & BLACK)
        restoreMen<true>(move);
    else
        restoreMen<false>(move);
    // XORs undo themselves; the sums are subtracted; the rest was saved as it stood.
    board.signature ^= record.key ^ sideKey;
    board.pawnSignature ^= record.pawnKey;
    board.whitePieces ^= record.pieces[0];
    board.blackPieces ^= record.pieces[1];
    board.occupiedSquares000 ^= record.occupied000;
    board.occupiedSquares045 ^= record.occupied045;
    board.occupiedSquares090 ^= record.occupied090;
    board.occupiedSquares315 ^= record.occupied315;
    board.whiteSquareScore -= record.squareScore[0];
    board.blackSquareScore -= record.squareScore[1];
    board.whiteKingSquare = record.kingSquareBefore[0];
    board.blackKingSquare = record.kingSquareBefore[1];
    board.whiteCastled = record.castledBefore[0];
    board.blackCastled = record.castledBefore[1];
    gameHistory.pop();
    board.sideToMove ^= 1;
    // The check restores board after its recount.
    // cppcheck-suppress assertWithSideEffect
    assert(boardIsConsistent());
}

bool sameBoard(const BoardState& a, const BoardState& b, bool compareCastled) {
    for (int sq = 0; sq < 64; ++sq)
        if (a.squares[sq] != b.squares[sq])
            return false;
    for (int code = 0; code < 16; ++code)
        if (a.pieceCount[code] != b.pieceCount[code])
            return false;
    bool castledSame =
        !compareCastled || (a.whiteCastled == b.whiteCastled && a.blackCastled == b.blackCastled);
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
           a.whiteSquareScore == b.whiteSquareScore && a.blackSquareScore == b.blackSquareScore &&
           a.whiteMinors == b.whiteMinors && a.blackMinors == b.blackMinors &&
           a.whiteMajors == b.whiteMajors && a.blackMajors == b.blackMajors &&
           a.whitePieceUnits == b.whitePieceUnits && a.blackPieceUnits == b.blackPieceUnits &&
           a.whiteTotalUnits == b.whiteTotalUnits && a.blackTotalUnits == b.blackTotalUnits &&
           a.boardRotated == b.boardRotated;
}

bool boardIsConsistent() {
    BoardState saved = board;
    setupFromSquares(saved.squares);
    BoardState recounted = board;
    board = saved;
    // A recount takes a king off its home square for a castled one, whatever the game did,
    // so the castled flags are not compared. Nor is the king square of a side that a FEN
    // set-up left without exactly one king, or whose king the game has captured: it keeps the
    // square of the last king moved there.
    bool kingTaken[2] = {bitCnt(board.whiteKing) != 1, bitCnt(board.blackKing) != 1};
    for (int i = 0; i < gameHistory.size(); ++i)
        if ((gameHistory[i].captured() & 7) == KING)
            kingTaken[gameHistory[i].captured() >> 3] = true;
    if (kingTaken[WHITE_SIDE])
        recounted.whiteKingSquare = board.whiteKingSquare;
    if (kingTaken[BLACK_SIDE])
        recounted.blackKingSquare = board.blackKingSquare;
    return sameBoard(saved, recounted, false);
}

bool repeatsGamePosition() {
    const uint64_t current = board.signature;
    int index = plyCount - 1;
    if (reversibleHistory[index] != 1)
        return false;
    for (--index; index >= 0; --index) {
        if (signatureHistory[index] == current)
            return true;
        if (reversibleHistory[index] != 1)
            return false;
    }
    // The position before the first move: the first one's signature with its change undone,
    // as unmakeMove undoes it.
    return (signatureHistory[0] ^ undoHistory[0].key ^ sideKey) == current;
}
