// The fixture shared by the evaluation tests: the engine's tables and an empty pawn table, as
// start-up builds them.
#pragma once

#include <gtest/gtest.h>

#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/pawnHash.h"
#include "startup/init.h"

class EvalFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        randomReset();
        initialiseTables();
        allocatePawnTable(PAWN_TABLE_START_ENTRIES);
        newGame();
    }

    // Sets up a whole FEN record and returns the evaluation for the side to move.
    static int evaluateFen(const char* fen) {
        EXPECT_TRUE(setupFromFenRecord(fen)) << fen;
        return evaluate();
    }
};
