// Static evaluation of the global board from the side to move's view, and the start-up
// construction of the evaluation's tables (declared in eval/state.h).
#pragma once

#include "eval/state.h"

// Start-up
// The piece-square, king and passed-pawn tables for both colours (before any set-up, which
// sums PIECE_SQUARE_VALUE into the board's square scores).
void initPieceSquareTables();
// The pawn-structure masks, square colours and scale tables (after the board's geometry and
// step tables, which they are built from).
void initEvalTables();

// Evaluation
// Reads the global board, uses and refreshes the pawn table; centipawns, positive good for the
// side to move.
int evaluate();
// The material-balance term alone (from White's view), which evaluate adds only while either
// side has more than a minor piece; it rewards the side whose mix of minor and major pieces
// is ahead.
int materialBalanceTerm();
// Shelter value of one 1-based file in front of the king of that colour.
int whiteShelterFile(int file);
int blackShelterFile(int file);
