// Shared set-up of the board tests: the start-up routines, FEN positions and moves by text.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "startup/init.h"

// Globals outlive a test, so every test starts from the same fresh start-up state.
class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        initialiseTables();
        newGame();
    }

    // A fresh game from a FEN record (missing trailing fields allowed).
    static void setFen(const char* record) {
        newGame();
        ASSERT_TRUE(setupFromFenRecord(record)) << record;
    }

    static BitBoard ownMen() {
        return board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
    }

    // Coordinate text of a move: from, to and a lower-case promotion letter.
    static std::string moveText(Move move) {
        std::string text;
        text += static_cast<char>('a' + move.from() % 8);
        text += static_cast<char>('1' + move.from() / 8);
        text += static_cast<char>('a' + move.to() % 8);
        text += static_cast<char>('1' + move.to() / 8);
        int promotion = move.promotion() & 7;
        if (move.promotion() != 0 && promotion != PAWN && promotion != KING)
            text += static_cast<char>(pieceLetters[promotion] - 'A' + 'a');
        return text;
    }

    // The pseudo-legal moves of a side into every square not held by its own men.
    static std::vector<std::string> movesOf(int side) {
        MoveList list;
        BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
        MoveGenerator(side, ~own, list);
        std::vector<std::string> texts;
        for (int i = 0; i < list.size(); ++i)
            texts.push_back(moveText(list[i]));
        return texts;
    }

    static bool hasMove(const std::string& text) {
        for (const std::string& move : movesOf(board.sideToMove))
            if (move == text)
                return true;
        return false;
    }

    // Plays a generated move of the side to move given as coordinate text.
    static void play(const std::string& text) {
        MoveList list;
        MoveGenerator(board.sideToMove, ~ownMen(), list);
        for (int i = 0; i < list.size(); ++i)
            if (moveText(list[i]) == text) {
                makeMove(list, i);
                return;
            }
        FAIL() << "no move " << text;
    }

    static void playAll(const std::vector<std::string>& texts) {
        for (const std::string& text : texts)
            play(text);
    }
};
