// The pawn hash table: values independent of hits, misses and table size; sizing; the
// statistics display and what its counters count.
#include <cstdio>
#include <string>
#include <vector>

#include "evalFixture.h"
#include "evalPositions.h"

namespace {

using PawnHash = EvalFixture;

// The display goes through the C stream, so it is flushed before the capture ends to get buffered
// text into the result. Calling this also restarts the hit, miss and collision counters, as the
// back-to-back displays below show, so the order of calls matters.
std::string capturedStatistics() {
    ::testing::internal::CaptureStdout();
    printPawnStatistics();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// Values come back in the order of the positions, so two passes can be compared element by
// element.
std::vector<int> evaluateAll(const std::vector<EvalPosition>& positions) {
    std::vector<int> values;
    for (const EvalPosition& position : positions) {
        setupPosition(position);
        values.push_back(evaluate());
    }
    return values;
}

// An entry counts as used when its signature is not 0, which relies on a fresh table being zeroed.
int usedEntries() {
    int used = 0;
    for (int i = 0; i < pawnEntries; i++)
        used += pawnTable[i].signature != 0;
    return used;
}

const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Differs from INITIAL by one pawn, so the two have different pawn signatures and cannot share an
// entry.
const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

TEST_F(PawnHash, ValuesDoNotDependOnHitsMissesOrTableSize) {
    const std::vector<EvalPosition> positions = buildEvalPositions();
    // This pass is the reference for every later table size, and it has to run first so that the
    // second pass finds entries to hit.
    const std::vector<int> firstPass = evaluateAll(positions);
    EXPECT_GT(pawnMisses, 0);
    EXPECT_EQ(evaluateAll(positions), firstPass) << "second pass, from the table";
    EXPECT_GT(pawnHits, 0);

    ASSERT_TRUE(allocatePawnTable(1));
    EXPECT_EQ(evaluateAll(positions), firstPass) << "one entry: almost every look-up evicts";
    EXPECT_GT(pawnCollisions, 0);

    resizePawnTable(1);
    EXPECT_EQ(evaluateAll(positions), firstPass) << "one kilobyte";

    // A request for no entries reports false, and the evaluation must then still work without a
    // table.
    EXPECT_FALSE(allocatePawnTable(0));
    EXPECT_EQ(evaluateAll(positions), firstPass) << "no table at all";
}

TEST_F(PawnHash, SharedSlotsEvictEachOtherWithoutChangingValues) {
    ASSERT_TRUE(allocatePawnTable(1));
    const int initial = evaluateFen(INITIAL);
    const int afterE4 = evaluateFen(AFTER_E4);
    EXPECT_EQ(evaluateFen(INITIAL), initial);
    EXPECT_EQ(evaluateFen(AFTER_E4), afterE4);
    // With one slot, the first look-up misses an empty entry and the next three each replace the
    // other configuration: 4 misses, 3 collisions and no hits.
    EXPECT_EQ(pawnHits, 0);
    EXPECT_EQ(pawnMisses, 4);
    EXPECT_EQ(pawnCollisions, 3);
    // The board still holds the last position evaluated, so the only slot must carry its pawn
    // signature.
    EXPECT_EQ(pawnTable[0].signature, board.pawnSignature);
}

TEST_F(PawnHash, StartUpTableIsEmptyAndShownWithDashes) {
    // 100000 entries of 32 bytes are 3200000 bytes, exactly 3125 KB. Dashes stand in for
    // percentages as long as nothing has been looked up.
    EXPECT_EQ(capturedStatistics(), "\npawn transposition table = 3125KB,\n"
                                    " (100000 records, 32 bytes/record)\n"
                                    "pawn table full:         0.0%, 0 records\n"
                                    "pawn table hits:        -----\n"
                                    "pawn table misses:      -----\n"
                                    "pawn table collisions:  -----\n");
}

TEST_F(PawnHash, StatisticsCountHitsMissesAndCollisionsThenStartAgain) {
    ASSERT_TRUE(allocatePawnTable(PAWN_TABLE_START_ENTRIES));
    evaluateFen(INITIAL);
    evaluateFen(INITIAL);
    // One miss and then one hit give 50.0% each. One record in 100000 is 0.001%, which prints as
    // 0.0%.
    EXPECT_EQ(capturedStatistics(), "\npawn transposition table = 3125KB,\n"
                                    " (100000 records, 32 bytes/record)\n"
                                    "pawn table full:         0.0%, 1 records\n"
                                    "pawn table hits:        50.0%\n"
                                    "pawn table misses:      50.0%\n"
                                    "pawn table collisions:   0.0%\n\n");
    // Showing the figures cleared the counters but not the table, so the one record is still
    // there.
    EXPECT_EQ(capturedStatistics(), "\npawn transposition table = 3125KB,\n"
                                    " (100000 records, 32 bytes/record)\n"
                                    "pawn table full:         0.0%, 1 records\n"
                                    "pawn table hits:        -----\n"
                                    "pawn table misses:      -----\n"
                                    "pawn table collisions:  -----\n");

    // One entry: three misses, the last two evicting the other configuration.
    ASSERT_TRUE(allocatePawnTable(1));
    evaluateFen(INITIAL);
    evaluateFen(AFTER_E4);
    evaluateFen(INITIAL);
    // The 32 bytes truncate to 0 KB. Misses are 3 of 3 look-ups, while 40.0% is 2 collisions out
    // of 5, the look-ups and collisions added together.
    EXPECT_EQ(capturedStatistics(), "\npawn transposition table =    0KB,\n"
                                    " (1 records, 32 bytes/record)\n"
                                    "pawn table full:       100.0%, 1 records\n"
                                    "pawn table hits:         0.0%\n"
                                    "pawn table misses:     100.0%\n"
                                    "pawn table collisions:  40.0%\n\n");
}

TEST_F(PawnHash, ResizingKeepsToItsLimitsAndEmptiesTheTable) {
    evaluateFen(INITIAL);
    EXPECT_EQ(usedEntries(), 1);
    const int kilobytes = pawnTableKilobytes();
    EXPECT_EQ(kilobytes, 3125);

    // Zero is raised to the lower limit of 1 KB, which holds 1024 / 32 = 32 entries.
    resizePawnTable(0);
    EXPECT_EQ(pawnEntries, 32);
    EXPECT_EQ(pawnTableKilobytes(), 1);
    EXPECT_EQ(usedEntries(), 0);

    // 20000 KB is cut to the upper limit of 16384 KB, or 524288 entries.
    resizePawnTable(20000);
    EXPECT_EQ(pawnEntries, 16384 * 1024 / 32);
    EXPECT_EQ(pawnTableKilobytes(), 16384);

    evaluateFen(INITIAL);
    // The start size is a whole number of kilobytes, so 3125 * 1024 / 32 gives back exactly 100000
    // entries.
    resizePawnTable(kilobytes);
    EXPECT_EQ(pawnEntries, PAWN_TABLE_START_ENTRIES);
    EXPECT_EQ(usedEntries(), 0);
    // The evaluation just before the resize had counted at least one look-up, so a sum of 0 shows
    // that resizing clears the counters too.
    EXPECT_EQ(pawnHits + pawnMisses + pawnCollisions, 0);
}

} // namespace
