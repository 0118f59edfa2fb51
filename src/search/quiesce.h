// The quiescence search: stand pat on the evaluation, then captures and promotions only.
#pragma once

// Fail-hard like alphaBeta; depth (0 or less) only labels the table entries. Returns 0 once
// moveNow is set.
int quiesce(int side, int ply, int depth, int alpha, int beta);
