// The text board of the console.
#pragma once

void displayBoard();
