// Static evaluation of the global board from the side to move's view.
#pragma once

// Piece-square value of a piece code on a square, kept in the board's running sums.
extern int PIECE_SQUARE_VALUE[16][64];

// Mirrors the White piece-square tables for Black (start-up, before any set-up).
void initPieceSquareTables();
// The evaluation's pawn-structure masks (start-up, after the board tables).
void initEvalTables();
int evaluate();
int whiteShelterFile(int file);
int blackShelterFile(int file);
