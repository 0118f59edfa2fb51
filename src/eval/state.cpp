// Definitions of the evaluation's tables and of the pawn hash table state.
#include "eval/state.h"

// Piece-square value by code and square; king codes stay 0. Filled by initPieceSquareTables.
int PIECE_SQUARE_VALUE[16][64];
// King tables by side (0 White, 1 Black) and square, weighted by the opponent's material.
int KING_MIDDLE_VALUE[2][64];
int KING_END_VALUE[2][64];
// Passed-pawn bonus by side and square, before the base bonus and the scaling.
int PASSED_PAWN_VALUE[2][64];
// Lone-king penalty in king, bishop and knight against king, by the bishop's square colour.
int DARK_CORNER_VALUE[64];
int LIGHT_CORNER_VALUE[64];

const int PAWN_NEAR_KING[8] = {0, 19, 14, 11, 6, 0, 0, 0};
const int KNIGHT_NEAR_KING[8] = {0, 14, 9, 6, 1, 0, 0, 0};
const int BISHOP_NEAR_KING[8] = {0, 12, 7, 5, 0, 0, 0, 0};
const int ROOK_NEAR_KING[8] = {0, 12, 8, 6, 4, 2, 0, 0};
const int QUEEN_NEAR_KING[8] = {0, 22, 18, 13, 8, 6, 4, 0};

// Scale tables in sixteenths, filled by initEvalTables.
int PASSED_SCALE[SCALE_ENTRIES];
int SHELTER_SCALE[SCALE_ENTRIES];
int KING_END_SCALE[SCALE_ENTRIES];
int KING_MIDDLE_SCALE[SCALE_ENTRIES];

// Pawn-structure masks, filled by initEvalTables from the board's PMASK_ and neighbour tables.
BitBoard ADJACENT_FILES[64];
BitBoard SUPPORT_MASK_WHITE[64];
BitBoard SUPPORT_MASK_BLACK[64];
BitBoard PASSED_MASK_WHITE[64];
BitBoard PASSED_MASK_BLACK[64];
BitBoard NEIGHBOUR_SQUARES[64];
BitBoard FILE_REST[64];
// Squares whose 1-based file plus rank is odd (b1, a2, ...) and even (a1, c1, ...).
BitBoard LIGHT_SQUARES;
BitBoard DARK_SQUARES;

// The pawn table (pawnEntries entries), owned by pawnHash.cpp; nullptr until allocated. Each
// search thread has its own.
thread_local PawnEntry* pawnTable = nullptr;
// Number of entries in pawnTable.
thread_local int pawnEntries = 0;
// Look-ups whose slot held the board's pawn signature.
thread_local int pawnHits = 0;
// Look-ups that did not find it (every miss recomputes and stores).
thread_local int pawnMisses = 0;
// Misses whose slot held another configuration, which the store then evicted.
thread_local int pawnCollisions = 0;

// The network in use: written by loadNetworkFile only.
int16_t networkFeatureWeights[NETWORK_INPUTS * NETWORK_HIDDEN];
int16_t networkHiddenBias[NETWORK_HIDDEN];
int16_t networkOutputWeights[2 * NETWORK_HIDDEN];
int32_t networkOutputBias = 0;
uint32_t networkChecksum = 0;
char networkName[NETWORK_NAME_SIZE] = "";
// Written by evaluateNetwork as it brings a ply's entry up to date; each search thread has
// its own.
thread_local Accumulator accumulatorStack[ACCUMULATOR_STACK_SIZE];
// The developer's switch (ini key "strongeval", quon-tool flags).
bool strongEvalNetwork = true;
// Set by setSearchProfile.
bool networkEvaluation = false;
