// The evaluation's constant tables (piece-square, king, passed-pawn, corner, distance, scale
// and pawn masks, filled once at start-up) and the pawn hash table with its counters.
#pragma once

#include <cstdint>

#include "board/bitboard.h"

// Sixteenths of a term, indexed by the opponent's total units shifted right by one.
constexpr int SCALE_ENTRIES = 64;
// Bytes of one pawn-table entry, as the statistics report it.
constexpr int PAWN_ENTRY_BYTES = 32;

// The pawn-and-king terms of one configuration, unscaled: they depend on pawns and king squares
// only, so they are valid for every position with the same pawn signature. The table slot of a
// configuration is its signature modulo the entry count; a miss overwrites the slot whatever it
// held, since recomputing is cheap and there is no useful notion of depth for pawn structure.
struct PawnEntry {
    uint64_t signature; // pawnSignature the values belong to; 0 in an empty entry
    int32_t whitePawnScore;
    int32_t whitePassedScore;
    int32_t whiteShelterScore;
    int32_t blackPawnScore;
    int32_t blackPassedScore;
    int32_t blackShelterScore;
};
static_assert(sizeof(PawnEntry) == PAWN_ENTRY_BYTES, "PawnEntry must keep its 32-byte layout");

// Piece-square tables by piece code and square (index 0 White, 1 Black where a side is needed).
extern int PIECE_SQUARE_VALUE[16][64];
extern int KING_MIDDLE_VALUE[2][64];
extern int KING_END_VALUE[2][64];
extern int PASSED_PAWN_VALUE[2][64];
extern int DARK_CORNER_VALUE[64];
extern int LIGHT_CORNER_VALUE[64];

// Bonuses by king distance (0..7) between a man and the enemy king.
extern const int PAWN_NEAR_KING[8];
extern const int KNIGHT_NEAR_KING[8];
extern const int BISHOP_NEAR_KING[8];
extern const int ROOK_NEAR_KING[8];
extern const int QUEEN_NEAR_KING[8];

// Scale tables in sixteenths.
extern int PASSED_SCALE[SCALE_ENTRIES];
extern int SHELTER_SCALE[SCALE_ENTRIES];
extern int KING_END_SCALE[SCALE_ENTRIES];
extern int KING_MIDDLE_SCALE[SCALE_ENTRIES];

// Pawn-structure masks per square.
extern BitBoard ADJACENT_FILES[64];
extern BitBoard SUPPORT_MASK_WHITE[64];
extern BitBoard SUPPORT_MASK_BLACK[64];
extern BitBoard PASSED_MASK_WHITE[64];
extern BitBoard PASSED_MASK_BLACK[64];
extern BitBoard NEIGHBOUR_SQUARES[64];
extern BitBoard FILE_REST[64];
extern BitBoard LIGHT_SQUARES;
extern BitBoard DARK_SQUARES;

// The pawn hash table and its counters, each per search thread.
extern thread_local PawnEntry* pawnTable;
extern thread_local int pawnEntries;
extern thread_local int pawnHits;
extern thread_local int pawnMisses;
extern thread_local int pawnCollisions;

// The network's sizes: piece kind, colour and square as seen from one side; hidden neurons
// per side; the clipped activation's top and the output weights' scale (the quantisation);
// the centipawns of one unit of the output.
constexpr int NETWORK_INPUTS = 768;
#ifndef QUON_NETWORK_HIDDEN
#define QUON_NETWORK_HIDDEN 256
#endif
constexpr int NETWORK_HIDDEN = QUON_NETWORK_HIDDEN;
constexpr int NETWORK_ACTIVATION_MAX = 255;
constexpr int NETWORK_OUTPUT_QUANT = 64;
constexpr int NETWORK_OUTPUT_SCALE = 400;
// Accumulators kept, indexed by plyCount modulo this count: more than a search's deepest ply.
constexpr int ACCUMULATOR_STACK_SIZE = 512;

// The two halves of the hidden layer before the activation, White's view and Black's view,
// and the placement they belong to (board.signature without the side-to-move key; 0: stale).
struct Accumulator {
    alignas(64) int16_t values[2][NETWORK_HIDDEN];
    uint64_t placementKey;
};

// The network in use (set by loadNetworkFile, initially the built-in one).
extern int16_t networkFeatureWeights[NETWORK_INPUTS * NETWORK_HIDDEN];
extern int16_t networkHiddenBias[NETWORK_HIDDEN];
extern int16_t networkOutputWeights[2 * NETWORK_HIDDEN];
extern int32_t networkOutputBias;
// Longest network file name and its NUL.
constexpr int NETWORK_NAME_SIZE = 256;
// The file the network in use came from, or "<internal>" for the built-in one.
extern char networkName[NETWORK_NAME_SIZE];
// The payload checksum of the network in use, by which interfaces and match files name it.
extern uint32_t networkChecksum;
// The accumulators of the positions along the current line, by plyCount; per search thread.
extern thread_local Accumulator accumulatorStack[ACCUMULATOR_STACK_SIZE];
// 1: the Strong profile evaluates with the network; 0: with the hand-written evaluation (the
// developer's switch, ini key "strongeval"). The Default profile never uses the network.
extern bool strongEvalNetwork;
// 1 while evaluate answers from the network; setSearchProfile sets it from the profile and
// strongEvalNetwork.
extern bool networkEvaluation;
