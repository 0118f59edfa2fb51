// Reading coordinate moves and writing coordinate and short algebraic moves and move lists.
#pragma once

#include <cstdint>

#include "board/moveList.h"

constexpr int SAN_TEXT_SIZE = 16;

// Looks text up in list; on success index holds the matching move's position.
bool findMove(const MoveList& list, const char* text, int& index);
void moveToCoordinate(const MoveList& list, int index);
void moveToSan(const MoveList& list, int index);
void moveToSan(uint32_t move);
void moveToSanText(const MoveList& list, int index, char* text);
// Layout 0 plain, 1 numbered, 2 the thinking line's form.
void printMoveList(const MoveList& list, int layout);
