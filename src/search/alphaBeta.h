// The full-width search: fail-hard negamax alpha-beta with principal-variation windows, the
// table probe, null-move pruning, the check extension and the draw test by rule.
#pragma once

#include "board/moveList.h"

constexpr int DRAW_SCORE = -80;
constexpr int MATE_SCORE = 9999;

// Fills REDUCTION_TABLE (start-up).
void initReductionTable();

// Scores the position from side's view (side equals sideToMove) with depth quarter plies
// left; ply counts from the root. line is emptied and refilled only when a move raises
// alpha, after an EXACT table answer and at the horizon. Returns 0 once moveNow is set.
int alphaBeta(int side, int ply, int depth, int alpha, int beta, MoveList& line);

// Sets repetitionCount and reversibleCount from the history since the last irreversible move;
// true when the position occurs a third time or 101 reversible plies were played in a row.
bool isDrawByRule();
