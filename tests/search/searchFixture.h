// Shared set-up of the search tests: the engine's tables as start-up builds them, a small
// transposition table, and helpers that play moves by their coordinate text.
#pragma once

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "commands/state.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/transTable.h"
#include "startup/init.h"

class SearchFixture : public ::testing::Test {
  public:
    void SetUp() override {
        static bool tablesBuilt = false;
        if (!tablesBuilt) {
            // Nothing waiting on standard input may cut a search short; tests that need input
            // put a pipe in its place.
            if (std::freopen("/dev/null", "r", stdin) != nullptr)
                std::setvbuf(stdin, nullptr, _IONBF, 0);
            initialiseTables();
            allocatePawnTable(PAWN_TABLE_START_ENTRIES);
            tablesBuilt = true;
        }
        hashEntries = 1 << 18;
        allocateHashTable();
        newGame();
        searchLimits.xboardMode = 0;
        searchLimits.postMode = 1;
        searchLimits.maxDepth = 32;
        searchLimits.searchTime = 1 << 30;
        searchLimits.pondering = 0;
        searchLimits.moveNow = 0;
        searchLimits.engineClock = searchLimits.opponentClock = searchLimits.timeIncrement = 0;
        lastScore = 0;
        resignThreshold = -99999;
        xboardThinking = 0;
        setSearchProfile(DEFAULT_PROFILE);
        setStrength(0);
    }

    // A fresh game from a FEN record (empty history).
    static void setPosition(const char* fen) {
        newGame();
        clearGameHistory();
        ASSERT_TRUE(setupFromFenRecord(fen)) << fen;
    }

    // Plays the pseudo-legal move written in coordinates (e2e4, e7e8q).
    static void play(const char* coordinates) {
        BitBoard own = board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
        MoveList moves;
        MoveGenerator(board.sideToMove, ~own, moves);
        int index = -1;
        ASSERT_TRUE(findMove(moves, coordinates, index)) << coordinates;
        makeMove(moves, index);
    }

    static void playAll(std::initializer_list<const char*> moves) {
        for (const char* move : moves)
            play(move);
    }

    // The generated move with these coordinates in the current position.
    static Move moveOf(const char* coordinates) {
        BitBoard own = board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
        MoveList moves;
        MoveGenerator(board.sideToMove, ~own, moves);
        int index = -1;
        if (!findMove(moves, coordinates, index))
            return Move{0};
        return moves[index];
    }

    // True when every move of line is legal in turn from the current position.
    static bool isPlayableLine(const MoveList& line) {
        MoveList played;
        bool playable = true;
        for (int i = 0; i < line.size() && playable; ++i) {
            int side = board.sideToMove;
            BitBoard own = side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
            MoveList moves;
            MoveGenerator(side, ~own, moves);
            int found = -1;
            for (int j = 0; j < moves.size(); ++j)
                if (sameMove(moves[j], line[i]))
                    found = j;
            if (found < 0) {
                playable = false;
                break;
            }
            played.push(moves[found]);
            makeMove(played, played.size() - 1);
            const BitBoard& king = side == WHITE_SIDE ? board.whiteKing : board.blackKing;
            playable = !isAttacked(side ^ 1, king);
        }
        for (int i = played.size() - 1; i >= 0; --i)
            unmakeMove(played, i);
        return playable;
    }
};

// Standard input replaced by a pipe for the length of a test.
class PipedInput {
  public:
    PipedInput() {
        saved = dup(0);
        if (pipe(ends) == 0) {
            dup2(ends[0], 0);
            std::clearerr(stdin);
        }
    }
    ~PipedInput() {
        dup2(saved, 0);
        close(saved);
        close(ends[0]);
        close(ends[1]);
        std::clearerr(stdin);
    }
    void write(const char* text) const {
        ssize_t written = ::write(ends[1], text, std::strlen(text));
        (void)written;
    }

  private:
    int saved = -1;
    int ends[2] = {-1, -1};
};
