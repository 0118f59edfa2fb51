// The global position, the game history and every table of the board subsystem.
#include "board/state.h"

const char pieceLetters[17] = " NPK BRQ NPK BRQ";

// The position; see BoardState. Written by make/unmake, set-up and the side commands.
thread_local BoardState board;
// Moves since the last new game, oldest first (search moves included while they are made).
thread_local MoveList gameHistory;
// Moves made since the last new game.
thread_local int plyCount = 0;
// Signature after each move of the game; sized by clearGameHistory, grown by makeMove.
thread_local std::vector<uint64_t> signatureHistory;
// Saved changes of each move of the game, written by makeMove; grown with the above.
thread_local std::vector<UndoRecord> undoHistory;
// 1 for each reversible move of the game, 0 for captures and pawn moves; grown with the above.
thread_local std::vector<int> reversibleHistory;
// DENY_ bits of the castling rights that the current game's FEN withheld.
thread_local int castlingDenied = 0;
// The e.p. square the FEN granted for the first move, EN_PASSANT_NONE or EN_PASSANT_ANY.
thread_local int setupEnPassantSquare = EN_PASSANT_ANY;

// De Bruijn index table of firstOne, filled by initGeometryTables.
int bitScanTable[64];

// Geometry, filled by initGeometryTables.
BitBoard squareBit[64];
int fileOf[64];
int rankOf[64];
int squareOf[9][9];
BitBoard rankMask[9];
BitBoard fileMask[9];
int kingDistance[64][64];

// Step tables and pawn masks, filled by initAttackTables.
BitBoard KNIGHT_ATTACKS[64];
BitBoard KING_ATTACKS[64];
BitBoard WHITE_PAWN_ATTACKS[64];
BitBoard WHITE_PAWN_MOVES[64];
BitBoard WHITE_PAWN_DOUBLE_MOVES[64];
BitBoard BLACK_PAWN_ATTACKS[64];
BitBoard BLACK_PAWN_MOVES[64];
BitBoard BLACK_PAWN_DOUBLE_MOVES[64];
BitBoard EAST_NEIGHBOUR[64], WEST_NEIGHBOUR[64];
BitBoard NORTHEAST_NEIGHBOUR[64], NORTHWEST_NEIGHBOUR[64];
BitBoard SOUTHEAST_NEIGHBOUR[64], SOUTHWEST_NEIGHBOUR[64];
BitBoard PMASK_N[64], PMASK_S[64], PMASK_NE[64], PMASK_SE[64];
BitBoard PMASK_NW[64], PMASK_SW[64], PMASK_E[64], PMASK_W[64];

// Rotated layouts (initGeometryTables) and sliding attacks (initAttackTables).
int rotation045[64], rotation090[64], rotation315[64];
BitBoard rotatedBit045[64], rotatedBit090[64], rotatedBit315[64];
int shift000[64], shift045[64], shift090[64], shift315[64];
uint8_t lineAttacks[8][64];
BitBoard RANK_ATTACKS[64][64];
BitBoard FILE_ATTACKS[64][64];
BitBoard DIAGA8H1_ATTACKS[64][64];
BitBoard DIAGA1H8_ATTACKS[64][64];

// The four castling moves in castleMove order, filled by initGeometryTables.
Move castleMove[4];

// Signature keys from initHashKeys, replaced by a book's keys when one opens.
uint64_t sideKey;
uint64_t pieceSquareKey[64][16];

// Per-code attributes, filled by initPieceAttributes.
int PIECE_VALUE[16];
int PIECE_UNITS[16];
int PIECE_SIDE[16];
BitBoard BoardState::*PIECE_BITBOARD[16];
uint64_t PAWN_SIGNATURE_MASK[16];
const int PIECE_LIST[12] = {WHITE_PAWN,   WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK,
                            WHITE_QUEEN,  WHITE_KING,   BLACK_PAWN,   BLACK_KNIGHT,
                            BLACK_BISHOP, BLACK_ROOK,   BLACK_QUEEN,  BLACK_KING};

// State of the additive random generator: the last RANDOM_RING values and the count drawn.
uint32_t randomRing[RANDOM_RING];
int randomIndex = 0;
