// Move ordering: capture scores, history and killer moves, the ordering sorts.
#pragma once

#include "board/moveList.h"

// Ordering value of each piece code (kings 0: a king capture is rare and its place immaterial).
extern const int orderingValue[16];

// Empties the history table and the two killer rows (a new game).
void clearMoveOrdering();
// 1 for a move that captures nothing and promotes to nothing (castling included).
bool isQuietMove(Move move);
// A promotion to a knight, bishop, rook or queen (not an en passant or castling mark).
bool isRealPromotion(Move move);
// Most valuable victim first, least valuable attacker first, a promotion's gain added, and the
// attacker's value lost when it takes a cheaper man on a square the opponent attacks. For the
// side to move before the move is made.
int captureScore(Move move);
// Sorts by captureScore, highest first; equal scores keep their order.
void orderCaptures(MoveList& list);
// The hash move, then winning and even captures, killers, losing captures, and the quiet moves
// by history; ply indexes the killer rows.
void orderMoves(int ply, MoveList& list, Move bestMove);
// Records a quiet move that caused a cut-off at depth (quarter plies) and ply: its history
// and the killers.
void recordCutoff(Move move, int ply, int depth);
// A full-width node's cut-off by move after the tried moves (searched before it, in order):
// a quiet move as recordCutoff does, and with historyGravity a malus for the quiet moves tried
// before it.
void recordNodeCutoff(Move move, int ply, int depth, const Move* tried, int triedCount);
