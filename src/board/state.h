// The one global position record, the game history beside it, and every precomputed table of
// the board subsystem (geometry, steps, rotated-bitboard maps, sliding attacks, keys).
#pragma once

#include <cstdint>
#include <vector>

#include "board/bitboard.h"
#include "board/moveList.h"

// Piece codes: type plus colour bit.
constexpr int EMPTY = 0;
constexpr int WHITE = 0;
constexpr int BLACK = 8;
constexpr int KNIGHT = 1;
constexpr int PAWN = 2;
constexpr int KING = 3;
constexpr int BISHOP = 5;
constexpr int ROOK = 6;
constexpr int QUEEN = 7;
constexpr int WHITE_KNIGHT = 1, WHITE_PAWN = 2, WHITE_KING = 3;
constexpr int WHITE_BISHOP = 5, WHITE_ROOK = 6, WHITE_QUEEN = 7;
constexpr int BLACK_KNIGHT = 9, BLACK_PAWN = 10, BLACK_KING = 11;
constexpr int BLACK_BISHOP = 13, BLACK_ROOK = 14, BLACK_QUEEN = 15;

constexpr int WHITE_SIDE = 0;
constexpr int BLACK_SIDE = 1;

// Castling rights that a FEN set-up withheld (bit per side of the board).
constexpr int DENY_WHITE_KING_SIDE = 1;
constexpr int DENY_WHITE_QUEEN_SIDE = 2;
constexpr int DENY_BLACK_KING_SIDE = 4;
constexpr int DENY_BLACK_QUEEN_SIDE = 8;
// Values of setupEnPassantSquare besides a square number.
constexpr int EN_PASSANT_NONE = -1;
constexpr int EN_PASSANT_ANY = 64;

extern const char pieceLetters[17];

struct BoardState {
    int squares[64];
    BitBoard whiteKing, whiteQueens, whiteRooks, whiteBishops, whiteKnights, whitePawns;
    BitBoard blackKing, blackQueens, blackRooks, blackBishops, blackKnights, blackPawns;
    BitBoard whitePieces, blackPieces;
    BitBoard occupiedSquares000, occupiedSquares045, occupiedSquares090, occupiedSquares315;
    uint64_t signature;
    uint64_t pawnSignature;
    uint8_t sideToMove;
    int pieceCount[16];
    int whiteKingSquare, blackKingSquare;
    int whiteMaterial, blackMaterial;
    int whiteSquareScore, blackSquareScore;
    int whiteMinors, blackMinors;
    int whiteMajors, blackMajors;
    int whitePieceUnits, blackPieceUnits;
    int whiteTotalUnits, blackTotalUnits;
    int whiteCastled, blackCastled;
    int evalScratch[6];
    int boardRotated;
};

// What one makeMove changed, saved at make time so that unmakeMove restores the position
// without working the updates out again in reverse: the XOR and sum updates (the side key
// aside) and the fields that the move set outright.
struct UndoRecord {
    uint64_t key, pawnKey;
    BitBoard pieces[2];
    BitBoard occupied000, occupied045, occupied090, occupied315;
    int squareScore[2];
    int kingSquareBefore[2];
    int castledBefore[2];
};

// The position; changed only by make/unmake, the set-up routines and the side commands.
// Per search thread: a helper copies the dialogue thread's at the start of a search.
extern thread_local BoardState board;
// Every move made since the last new game, search moves included, oldest first.
// Per search thread.
extern thread_local MoveList gameHistory;
// Number of moves made since the last new game.
// Per search thread.
extern thread_local int plyCount;
// Entry i: signature after the move that raised plyCount from i to i + 1. Grows with the game.
// Per search thread.
extern thread_local std::vector<uint64_t> signatureHistory;
// Entry i: what the move that raised plyCount from i to i + 1 changed; grown with the game, so
// that game moves taken back by the commands restore in the same way as search moves.
// Per search thread.
extern thread_local std::vector<UndoRecord> undoHistory;
// Entry i: 1 when that move was reversible (a quiet non-pawn move or castling), else 0.
// Per search thread.
extern thread_local std::vector<int> reversibleHistory;
// Castling rights that the FEN of the current game's set-up withheld (DENY_ bits); 0 otherwise.
// Per search thread.
extern thread_local int castlingDenied;
// En-passant target square granted by the FEN while the game history is empty: a square,
// EN_PASSANT_NONE, or EN_PASSANT_ANY (no FEN field: geometry decides).
// Per search thread.
extern thread_local int setupEnPassantSquare;

// Geometry (files and ranks 1..8).
extern BitBoard squareBit[64];
extern int fileOf[64];
extern int rankOf[64];
extern int squareOf[9][9];
extern BitBoard rankMask[9];
extern BitBoard fileMask[9];
extern int kingDistance[64][64];

// Step tables.
extern BitBoard KNIGHT_ATTACKS[64];
extern BitBoard KING_ATTACKS[64];
extern BitBoard WHITE_PAWN_ATTACKS[64];
extern BitBoard WHITE_PAWN_MOVES[64];
extern BitBoard WHITE_PAWN_DOUBLE_MOVES[64];
extern BitBoard BLACK_PAWN_ATTACKS[64];
extern BitBoard BLACK_PAWN_MOVES[64];
extern BitBoard BLACK_PAWN_DOUBLE_MOVES[64];
extern BitBoard EAST_NEIGHBOUR[64], WEST_NEIGHBOUR[64];
extern BitBoard NORTHEAST_NEIGHBOUR[64], NORTHWEST_NEIGHBOUR[64];
extern BitBoard SOUTHEAST_NEIGHBOUR[64], SOUTHWEST_NEIGHBOUR[64];
extern BitBoard PMASK_N[64], PMASK_S[64], PMASK_NE[64], PMASK_SE[64];
extern BitBoard PMASK_NW[64], PMASK_SW[64], PMASK_E[64], PMASK_W[64];

// Rotated bitboards: square -> bit number in each layout, that bit as a set, and the shift
// that brings a square's line to bits 0-5 (its six inner squares).
extern int rotation045[64], rotation090[64], rotation315[64];
extern BitBoard rotatedBit045[64], rotatedBit090[64], rotatedBit315[64];
extern int shift000[64], shift045[64], shift090[64], shift315[64];
extern uint8_t lineAttacks[8][64];
extern BitBoard RANK_ATTACKS[64][64];
extern BitBoard FILE_ATTACKS[64][64];
extern BitBoard DIAGA8H1_ATTACKS[64][64];
extern BitBoard DIAGA1H8_ATTACKS[64][64];

// The four castling moves: White king side, White queen side, Black king side, Black queen side.
extern Move castleMove[4];

// Signature keys: Black to move, and one per square and piece code (codes 0..15, square-major).
extern uint64_t sideKey;
extern uint64_t pieceSquareKey[64][16];

// Per-code attributes (index: piece code).
extern int PIECE_VALUE[16];
extern int PIECE_UNITS[16];
extern int PIECE_SIDE[16];
// The bitboard of BoardState that holds the men of a code (nullptr for the unused codes), as a
// member pointer so that it names the field of whichever thread's board it is applied to.
extern BitBoard BoardState::*PIECE_BITBOARD[16];
// All ones for the codes that enter pawnSignature (pawns and kings), else 0.
extern uint64_t PAWN_SIGNATURE_MASK[16];
// The twelve codes in the fixed walking order: white P N B R Q K, then black P N B R Q K.
extern const int PIECE_LIST[12];

// The random stream (see randomNext): the last RANDOM_RING values of the additive sequence and
// the number of sequence values produced so far (0 until the stream is first started).
constexpr int RANDOM_RING = 34;
extern uint32_t randomRing[RANDOM_RING];
extern int randomIndex;
