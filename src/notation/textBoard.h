// The text board of the console.
#pragma once

// Prints the position as a grid from White's side, or from Black's when board.boardRotated
// is 1; every line is flushed. Changes nothing.
void displayBoard();
