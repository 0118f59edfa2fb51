// The text board: an 8 x 8 grid of four-character cells with rank digits and file letters.
#include "notation/textBoard.h"

#include <cstdio>

#include "board/state.h"

namespace {

// Cell text by piece code; black men carry a star before their letter.
const char* const CELL[16] = {"   |", " N |", " P |", " K |", "   |", " B |", " R |", " Q |",
                              "   |", " *N|", " *P|", " *K|", "   |", " *B|", " *R|", " *Q|"};
const char* const BORDER = "    +---+---+---+---+---+---+---+---+";
const char* const FILES_FROM_A = "      a   b   c   d   e   f   g   h";
const char* const FILES_FROM_H = "      h   g   f   e   d   c   b   a";

// Each line is flushed on its own, so an interface reading line by line sees it at once.
void printLine(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void printCell(int file, int rank) {
    std::fputs(CELL[board.squares[squareOf[file][rank]] & 15], stdout);
}

} // namespace

void displayBoard() {
    printLine("");
    if (board.boardRotated) {
        printLine(FILES_FROM_H);
        for (int rank = 1; rank <= 8; ++rank) {
            printLine(BORDER);
            std::fputs("    |", stdout);
            for (int file = 8; file >= 1; --file)
                printCell(file, rank);
            std::printf("%3d\n", rank);
            std::fflush(stdout);
        }
        printLine(BORDER);
    } else {
        for (int rank = 8; rank >= 1; --rank) {
            printLine(BORDER);
            std::printf("%3d |", rank);
            for (int file = 1; file <= 8; ++file)
                printCell(file, rank);
            std::printf("\n");
            std::fflush(stdout);
        }
        printLine(BORDER);
        printLine(FILES_FROM_A);
    }
    printLine("");
}
