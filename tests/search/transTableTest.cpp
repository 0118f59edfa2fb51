/*
 * Checks how positions are stored, found, replaced and cleared in the global transposition table,
 * and how lines of moves are rebuilt from it. The fixture gives each test a freshly allocated
 * table and the board a new game starts with; a test that needs another size sets hashEntries and
 * then calls allocateHashTable. Stores and probes act on the current position of the global board,
 * so tests reach other entries by playing moves and taking them back. The line tests fill the
 * table move by move first, then read the line back and compare the board's signature with the one
 * before.
 */
#include "search/transTable.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "eval/state.h"
#include "notation/moveNotation.h"
#include "searchFixture.h"

namespace {

using TransTable = SearchFixture;

// Two stores to the same position, one after the other. The replaced field tells which of them a
// probe must return afterwards.
struct ReplacementCase {
    int oldDepth, oldFlag, oldScore;
    int newDepth, newFlag, newScore;
    bool blackToMove;
    bool replaced;
};

TEST_F(TransTable, SharedSlotIsOverwrittenWhateverTheDepth) {
    // With one entry every signature modulo 1 is 0, so all positions share the slot.
    hashEntries = 1;
    allocateHashTable();
    storeHash(50, moveOf("e2e4"), 40, EXACT);
    play("g1f3");
    storeHash(-7, Move{0}, 0, ALPHA);
    HashEntry entry;
    ASSERT_TRUE(probeHash(entry));
    EXPECT_EQ(entry.score, -7);
    EXPECT_EQ(entry.depth, 0);
    EXPECT_EQ(entry.flag(), ALPHA);
    unmakeMove(gameHistory, gameHistory.size() - 1);
    // Back in the first position the slot holds the signature of the position after g1f3, so the
    // depth 40 entry is gone for good.
    EXPECT_FALSE(probeHash(entry));
}

TEST_F(TransTable, SamePositionFollowsTheReplacementRule) {
    const ReplacementCase cases[] = {
        {8, EXACT, 10, 12, ALPHA, -5, false, true}, // deeper always replaces
        {8, EXACT, 10, 4, BETA, 90, false, false},  // shallower never does
        {8, EXACT, 10, 8, BETA, 5, false, true},    // equal depth, other bound type
        {8, EXACT, 10, 8, EXACT, 11, false, true},  // White keeps the larger score
        {8, EXACT, 10, 8, EXACT, 9, false, false},  {8, EXACT, 10, 8, EXACT, 10, false, false},
        {8, EXACT, 10, 8, EXACT, 9, true, true}, // Black keeps the smaller score
        {8, EXACT, 10, 8, EXACT, 11, true, false},
    };
    for (const ReplacementCase& c : cases) {
        // The cases share two positions, so an entry left over would compete with the next one:
        // the depth 12 entry of the first case would beat the depth 8 store that opens the second.
        clearHash();
        setPosition(c.blackToMove ? "4k3/8/8/8/8/8/8/4K2R b - - 0 1"
                                  : "4k3/8/8/8/8/8/8/4K2R w - - 0 1");
        storeHash(c.oldScore, Move{0}, c.oldDepth, c.oldFlag);
        storeHash(c.newScore, Move{0}, c.newDepth, c.newFlag);
        HashEntry entry;
        ASSERT_TRUE(probeHash(entry));
        EXPECT_EQ(entry.score, c.replaced ? c.newScore : c.oldScore)
            << c.newDepth << " " << c.newFlag << " " << c.newScore;
        EXPECT_EQ(entry.depth, c.replaced ? c.newDepth : c.oldDepth);
    }
}

TEST_F(TransTable, ClearEmptiesEverySlotOfATableOnSeveralLargePages) {
    // An odd entry count, so the table ends inside a page of the mapping.
    hashEntries = 3 * (1 << 17) + 5;
    // At 16 bytes an entry, 393221 entries take 6 MiB and 80 bytes: three pages of 2 MiB and a
    // short tail.
    ASSERT_TRUE(allocateHashTable());
    ASSERT_EQ(reinterpret_cast<uintptr_t>(hashTable) % 64, 0u);
    for (int i = 0; i < hashEntries; i += 4099)
        hashTable[i].check = 1;
    // The stride of 4099 last lands on slot 389405, so the final slot in the tail is marked by
    // hand.
    hashTable[hashEntries - 1].check = 1;
    storeHash(33, moveOf("e2e4"), 8, EXACT);
    clearHash();
    int used = 0;
    for (int i = 0; i < hashEntries; ++i)
        used += hashTable[i].check != 0 || hashTable[i].data != 0;
    EXPECT_EQ(used, 0);
    HashEntry entry;
    EXPECT_FALSE(probeHash(entry));
    // A cleared table must still take new entries, not just look empty.
    storeHash(33, moveOf("e2e4"), 8, EXACT);
    ASSERT_TRUE(probeHash(entry));
    EXPECT_EQ(entry.score, 33);
}

// Pages of the table that are not in memory: each of them would be faulted in by a search.
int countMissingPages() {
    auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t bytes = static_cast<size_t>(hashEntries) * sizeof(HashEntry);
    // mincore fills one byte per page, and the division rounds up so that a partly used last page
    // has its byte too. With 4096-byte pages, 10485808 bytes need 2561 of them.
    std::vector<unsigned char> resident((bytes + pageBytes - 1) / pageBytes);
    // A failed call gives -1, which the callers' comparison with 0 reports as a failure instead of
    // as a table fully in place.
    if (mincore(hashTable, bytes, resident.data()) != 0)
        return -1;
    return static_cast<int>(std::count(resident.begin(), resident.end(), 0));
}

TEST_F(TransTable, EveryPageIsInPlaceAfterSizingAndAfterClearing) {
    hashEntries = 5 * (1 << 17) + 3;
    ASSERT_TRUE(allocateHashTable());
    EXPECT_EQ(countMissingPages(), 0);
    storeHash(33, moveOf("e2e4"), 8, EXACT);
    // Clearing by handing the pages back to the system would also read as zeros, but would leave
    // them missing; hence the second count.
    clearHash();
    EXPECT_EQ(countMissingPages(), 0);
}

TEST_F(TransTable, EntryKeepsTheMoveInTheLowBitsAndTheFlagInTheTopByte) {
    Move move = moveOf("e2e4");
    // The move carries stray bits in its top byte, which must give way to the flag. The score does
    // not fit 16 bits: -99999 keeps only its low 16 bits and reads back as 31073.
    storeHash(-99999, Move{move.uInt | 0xAB000000u}, -4, BETA);
    HashEntry entry;
    ASSERT_TRUE(probeHash(entry));
    EXPECT_EQ(entry.move(), move.low24());
    EXPECT_EQ(entry.flag(), BETA);
    EXPECT_EQ(entry.moveAndFlag >> 24, 3u);
    EXPECT_EQ(entry.depth, -4);
    EXPECT_EQ(entry.score, static_cast<int16_t>(-99999 & 0xFFFF));
    HashEntry slot = readHashSlot(hashTable[board.signature % static_cast<uint64_t>(hashEntries)]);
    EXPECT_EQ(slot.signature, board.signature);
}

// Two threads writing one slot at once may leave one entry's check word beside another's data:
// the slot then answers for neither position.
TEST_F(TransTable, SlotWithTheWordsOfTwoEntriesAnswersForNeither) {
    clearHash();
    HashSlot& slot = currentHashSlot();
    storeHash(10, moveOf("e2e4"), 8, EXACT);
    uint64_t firstCheck = slot.check;
    // The greater depth matters: 12 replaces 8, so the slot's data really changes. Were the store
    // refused, the saved check word would still match and the test would prove nothing.
    storeHash(20, moveOf("d2d4"), 12, EXACT);
    slot.check = firstCheck;
    HashEntry entry;
    EXPECT_FALSE(probeHash(entry));
    EXPECT_FALSE(peekHash(entry));
    MoveList line;
    int score = 0;
    lineFromTable(line, score);
    EXPECT_TRUE(line.empty());
}

// Stores the line as the root writes it back: EXACT, depth falling by one ply per move.
void storeLine(std::initializer_list<const char*> moves, int score) {
    // Four depth units make one ply: three moves are stored at depths 12, 8 and 4, and a score of
    // 20 as 20, -20 and 20, each from the side to move.
    int depth = 4 * static_cast<int>(moves.size());
    int played = 0;
    for (const char* text : moves) {
        writeHashEntry(score, SearchFixture::moveOf(text), depth, EXACT);
        score = -score;
        depth -= 4;
        SearchFixture::play(text);
        ++played;
    }
    // Only the moves played here are taken back, newest first, so moves a test played before the
    // call stay on the board.
    for (int i = 0; i < played; ++i)
        unmakeMove(gameHistory, gameHistory.size() - 1);
}

TEST_F(TransTable, LineFromTableStopsRightAfterTheMoveThatReturns) {
    storeLine({"g1f3", "g8f6", "f3g1", "f6g8"}, 30);
    uint64_t start = board.signature;
    MoveList line;
    int score = 0;
    lineFromTable(line, score);
    ASSERT_EQ(line.size(), 4);
    // Squares count from a1 = 0 along the ranks, so f6 is 5 * 8 + 5 = 45 and g8 is 7 * 8 + 6 = 62.
    EXPECT_EQ(line[3].from(), 45); // f6g8: the knight comes home
    EXPECT_EQ(line[3].to(), 62);
    EXPECT_EQ(board.signature, start);
    EXPECT_EQ(gameHistory.size(), 0);
    // The last entry used belongs to Black after f3g1 (-30); seen from White it is 30.
    EXPECT_EQ(score, 30);
}

TEST_F(TransTable, LineFromTableOnAnUnknownPositionIsEmpty) {
    MoveList line;
    // The old move and the score of 123 must both be wiped, not left for the caller to mistake for
    // a result.
    line.push(moveOf("e2e4"));
    int score = 123;
    lineFromTable(line, score);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(score, 0);
}

TEST_F(TransTable, LineFromTableStopsAtABoundOrAShallowEntry) {
    storeLine({"e2e4", "e7e5", "g1f3"}, 20);
    play("e2e4");
    play("e7e5");
    storeHash(-15, moveOf("g1f3"), 40, BETA); // deeper, so it replaces the line's entry
    unmakeMove(gameHistory, 1);
    unmakeMove(gameHistory, 0);
    MoveList line;
    int score = 0;
    lineFromTable(line, score);
    ASSERT_EQ(line.size(), 2);
    // Rejected entry seen from the side to move two plies on, with the sign turned: 15.
    EXPECT_EQ(score, 15);
}

TEST_F(TransTable, LineFromTableRefusesAMoveThisPositionDoesNotAllow) {
    setPosition("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    // The move has to be generated while castling is still allowed; moveOf gives Move{0} for a
    // move it cannot find, which the next check catches.
    Move castle = moveOf("e1g1");
    ASSERT_NE(castle.uInt, 0u);
    // The same men on the same squares after the king went away and back: castling is gone.
    playAll({"e1f1", "e8d8", "f1e1", "d8e8"});
    writeHashEntry(40, castle, 8, EXACT);
    MoveList line;
    int score = 0;
    lineFromTable(line, score);
    EXPECT_TRUE(line.empty());
    setPosition("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    // Nothing is stored again: the entry written without castling rights is found here too, and
    // now its move is allowed.
    lineFromTable(line, score);
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(sameMove(line[0], castle));
}

// The coordinates of line, separated by spaces.
std::string lineText(const MoveList& line) {
    // moveToCoordinate prints its text, so it is collected from standard output. GoogleTest allows
    // one such capture at a time, so this must not be called inside another.
    testing::internal::CaptureStdout();
    for (int i = 0; i < line.size(); ++i) {
        if (i > 0)
            std::putchar(' ');
        moveToCoordinate(line, i);
    }
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(TransTable, ExtendedLineTakesStoredMovesUpToItsLengthAndNeverRepeats) {
    // The moves of game lead to the root, stored is the line written from there, and length limits
    // the whole line, its given first move included.
    struct Case {
        std::initializer_list<const char*> game, stored;
        int length;
        const char* expected;
    } cases[] = {
        {{}, {"e2e4", "e7e5", "g1f3", "b8c6"}, 3, "e2e4 e7e5 g1f3"},
        {{}, {"e2e4", "e7e5"}, 6, "e2e4 e7e5"},
        {{}, {"e2e4", "e7e5", "g1f3"}, 1, "e2e4"},
        // Back to the root, and back to a position of the game before it.
        {{}, {"g1f3", "g8f6", "f3g1", "f6g8"}, 8, "g1f3 g8f6 f3g1"},
        {{"g1f3", "g8f6", "f3g1"}, {"f6g8", "g1f3", "b8c6"}, 8, "f6g8"},
    };
    for (const Case& c : cases) {
        setPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        clearHash();
        for (const char* move : c.game)
            play(move);
        storeLine(c.stored, 30);
        uint64_t start = board.signature;
        int plies = plyCount;
        MoveList line;
        line.push(moveOf(*c.stored.begin()));
        // Unlike lineFromTable, this leaves out the move that repeats a position. In the last case
        // f6g8 stays because it was given, while g1f3 would bring back the position after the
        // game's first move.
        extendLineFromTable(line, c.length);
        EXPECT_EQ(lineText(line), c.expected) << c.expected;
        EXPECT_EQ(board.signature, start);
        EXPECT_EQ(plyCount, plies);
    }
    // A stored move this position does not allow (the signature leaves castling rights out)
    // ends the line; the move of a cut is followed.
    setPosition("3k4/8/8/8/8/8/8/4K2R w K - 0 1");
    Move castle = moveOf("e1g1");
    setPosition("4k3/8/8/8/8/8/8/4K2R b - - 0 1");
    clearHash();
    MoveList line;
    line.push(moveOf("e8d8"));
    // Both passes use the same line: the refused castling move adds nothing, so the second pass
    // again starts from e8d8 alone.
    for (bool cut : {false, true}) {
        play("e8d8");
        writeHashEntry(40, cut ? moveOf("h1h8") : castle, 8, cut ? BETA : EXACT);
        unmakeMove(gameHistory, gameHistory.size() - 1);
        extendLineFromTable(line, 4);
        EXPECT_EQ(lineText(line), cut ? "e8d8 h1h8" : "e8d8");
    }
}

TEST_F(TransTable, StatisticsShowTheTableAndTheCounters) {
    hashEntries = 65536;
    allocateHashTable();
    HashEntry entry;
    probeHash(entry);
    storeHash(5, Move{0}, 4, EXACT);
    // One miss on the empty table and one hit after the store give the 50.0 shares below. One
    // record in 65536 rounds to 0.0.
    probeHash(entry);
    testing::internal::CaptureStdout();
    std::cout << std::setprecision(1);
    printHashStatistics();
    std::string shown = testing::internal::GetCapturedStdout();
    // The doubled percent signs are compared as plain text: both characters are expected in the
    // output.
    EXPECT_EQ(shown, "\nHash table statistics:\n=====================\n"
                     "main transposition table = 1MB,\n"
                     "(65536 records, 16 bytes/record)\n"
                     "main table full:       0.0%, 1 records\n"
                     "main table hits:       50.0%%\n"
                     "main table misses:     50.0%%\n"
                     "main table collisions: 0.0%%\n\n");
    testing::internal::CaptureStdout();
    clearHash();
    // With no probe since the last print there is nothing to take a share of, so dashes stand in
    // for the percentages.
    printHashStatistics();
    shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("main table full:       0.0%, 0 records\n"), std::string::npos);
    EXPECT_NE(shown.find("main table hits:        -----\nmain table misses:      -----\n"
                         "main table collisions:  -----\n"),
              std::string::npos);
}

TEST_F(TransTable, CollisionsCountStoresThatEvictAnotherPosition) {
    hashEntries = 1;
    allocateHashTable();
    storeHash(1, Move{0}, 4, EXACT);
    play("e2e4");
    storeHash(1, Move{0}, 4, EXACT);
    EXPECT_EQ(hashCollisions, 1);
    // The first store went into an empty slot and counts here; the second evicted another position
    // and counts as the collision.
    EXPECT_EQ(hashOtherStores, 1);
    testing::internal::CaptureStdout();
    printHashStatistics();
    testing::internal::GetCapturedStdout();
    // Printing starts the collision count afresh but leaves the count of other stores alone.
    EXPECT_EQ(hashCollisions, 0);
    EXPECT_EQ(hashOtherStores, 1);
}

TEST_F(TransTable, MemoryLimitCutsOnlyWhatDoesNotFitBesideThePawnTable) {
    const long long limit = tableMemoryLimit();
    ASSERT_GT(limit, 0);
    // The pawn table's bytes come off the limit first. The result is capped at INT_MAX because
    // hashEntries is an int.
    const long long fitting = std::min<long long>(
        (limit - static_cast<long long>(pawnEntries) * PAWN_ENTRY_BYTES) / HASH_ENTRY_SIZE,
        INT_MAX);
    const int saved = hashEntries;
    for (const long long wanted : {1LL, fitting, fitting + 1, static_cast<long long>(INT_MAX)}) {
        // Where memory would hold INT_MAX entries or more, fitting + 1 does not fit an int and is
        // passed over.
        if (wanted > INT_MAX)
            continue;
        hashEntries = static_cast<int>(wanted);
        testing::internal::CaptureStdout();
        limitHashEntries();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(hashEntries, std::min(wanted, fitting)) << wanted;
        // A count that fits, the exact limit included, passes silently; a cut one is reported in a
        // single line.
        EXPECT_EQ(output.empty(), wanted <= fitting) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), wanted <= fitting ? 0 : 1);
    }
    // Only the count was changed, never the table, so it must again match the size that was
    // allocated.
    hashEntries = saved;
}

} // namespace
