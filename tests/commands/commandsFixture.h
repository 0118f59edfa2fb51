// Shared set-up of the command tests: the engine's tables as start-up builds them, small hash
// tables, the settings of a fresh program and a new game; run() captures what one line prints.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "board/setup.h"
#include "commands/dispatch.h"
#include "eval/pawnHash.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/init.h"

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        initialiseTables();
        ASSERT_TRUE(allocatePawnTable(COMMANDS_PAWN_ENTRIES));
        hashEntries = COMMANDS_HASH_ENTRIES;
        ASSERT_TRUE(allocateHashTable());
        resetSettings();
        newGame();
    }

    // Carries out line as the input loop would and returns what it printed.
    static std::string run(const char* line) {
        testing::internal::CaptureStdout();
        executeCommand(line);
        return testing::internal::GetCapturedStdout();
    }

    static constexpr int COMMANDS_PAWN_ENTRIES = 10000;
    static constexpr int COMMANDS_HASH_ENTRIES = 1 << 16;
};
