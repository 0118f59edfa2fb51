// Reading coordinate moves and writing coordinate and short algebraic moves and move lists.
#pragma once

#include <cstdint>

#include "board/moveList.h"

// Room for the longest short algebraic text ("O-O-O", "exd8=Q") with a wide margin.
constexpr int SAN_TEXT_SIZE = 16;

// Looks text ("e2e4", "h7h8q") up in list; on success index holds the first matching move's
// position. Without a promotion letter the first promotion in list order (the queen) matches;
// a promotion letter matches only a promotion, and a word with more characters matches nothing.
bool findMove(const MoveList& list, const char* text, int& index);
// Whether text has the form of a coordinate move: two squares, optionally a promotion letter.
bool isMoveShaped(const char* text);
// "e2e4", "e7e8q", castling as the king's move; no line end, no flush.
void moveToCoordinate(const MoveList& list, int index);
// Short algebraic text without disambiguation or check signs; the list form flushes.
void moveToSan(const MoveList& list, int index);
void moveToSan(uint32_t move);
// The same text into text, which must hold SAN_TEXT_SIZE characters.
void moveToSanText(const MoveList& list, int index, char* text);
// Layout 0 numbered lines ("1:Nf3"), 1 move pairs numbered 1, 3, 5, ..., 2 one line.
void printMoveList(const MoveList& list, int layout);
