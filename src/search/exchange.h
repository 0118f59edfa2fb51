// Static exchange evaluation: what a capture wins or loses when both sides keep taking on its
// target square, least valuable man first.
#pragma once

#include "board/moveList.h"

// Centipawns the side to move gains by capture (before it is made) and the exchange after it,
// each side free to stop; negative when the capture loses material.
int staticExchange(Move move);
// True for a capture that is no promotion and loses material in the exchange.
bool isLosingCapture(Move move);
