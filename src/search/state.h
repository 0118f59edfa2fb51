// Search state: the transposition table and its counters, the move-ordering memory, the
// flags and counters of a running search, and the per-ply storage the nodes reuse.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "board/moveList.h"
#include "board/state.h"
#include "notation/moveNotation.h"

struct HashSlot;

// Killer rows cover plies 0..KILLER_PLIES-1; deeper nodes neither read nor write them.
constexpr int KILLER_PLIES = 64;
// Plies of per-node storage. The deepest full-width node lies near ply 86 (depth 64 plies,
// every move a check) and the captures and promotions below it add fewer than 50 more.
constexpr int MAX_PLY = 256;

// Number of entries of the main transposition table (start-up default 8,120,000).
extern int hashEntries;
// The main transposition table: hashEntries entries, nullptr before the first allocation;
// shared by all search threads (see HashSlot).
extern HashSlot* hashTable;
// Bytes of the memory block under hashTable (0 when none), and whether that block is an
// anonymous mapping (true) or came from the C allocator (false).
extern size_t hashTableBytes;
extern bool hashTableMapped;
// Entry count of the main table and size in KB of the pawn table, remembered by
// releaseHashTables for restoreHashTables.
extern int savedHashEntries;
extern int savedPawnKilobytes;
// Probes that found the current position, probes that did not, stores that replaced another
// position, and every other store that wrote its slot. printHashStatistics resets the first three.
// Per search thread.
extern thread_local int hashHits;
// Per search thread.
extern thread_local int hashMisses;
// Per search thread.
extern thread_local int hashCollisions;
// Per search thread.
extern thread_local int hashOtherStores;

// History counters of quiet moves by from and to square, and the two killer moves per ply.
// Per search thread.
extern thread_local int historyTable[64][64];
// Per search thread.
extern thread_local Move killer1[KILLER_PLIES];
// Per search thread.
extern thread_local Move killer2[KILLER_PLIES];
// Bound of the history values that gravity keeps (historyGravity): every entry stays within
// -HISTORY_MAX..HISTORY_MAX.
constexpr int HISTORY_MAX = 16384;

// Late move reductions in quarter plies by remaining depth and move number (both in plies and
// counted from 0, the last row and column standing for every larger one); filled at start-up
// by initReductionTable, read-only after.
constexpr int REDUCTION_TABLE_SIZE = 64;
extern int REDUCTION_TABLE[REDUCTION_TABLE_SIZE][REDUCTION_TABLE_SIZE];
// Static value of the node at each ply, NO_STATIC_VALUE where it was in check or not evaluated;
// written by every full-width node when a technique asks whether the side is improving.
// Per search thread.
constexpr int NO_STATIC_VALUE = -32768;
extern thread_local int plyStaticValues[MAX_PLY];

// Nodes (alphaBeta and quiesce calls) of the current search.
// Per search thread.
extern thread_local uint64_t nodeCount;
// 1 from the start of an iteration until the first node reaches the horizon (no null moves).
// Per search thread.
extern thread_local int followPv;
// 1 while the node just entered was reached by a null move.
// Per search thread.
extern thread_local int nullMoveMade;
// Depth in plies of the current iteration.
// Per search thread.
extern thread_local int iterationDepth;
// Results of the last draw test: repetitions of the current position and reversible plies.
// Per search thread.
extern thread_local int repetitionCount;
// Per search thread.
extern thread_local int reversibleCount;
// Stopwatch reading in milliseconds at the start of the current search.
// Per search thread.
extern thread_local long long searchStart;
// Short algebraic text of the opponent's expected reply that the ponder search works on.
extern char ponderMove[SAN_TEXT_SIZE];
// 1: thinking lines in the xboard form whatever the dialogue (the fixed-depth tool search).
extern int xboardThinking;
// The periodic stop test runs when the node count before a node has none of these bits set
// (the search's interval less one, chosen by searchPosition from its time).
// Per search thread.
extern thread_local unsigned stopTestMask;
// Milliseconds kept back from every allotment from the clock for the delays of the interface
// and the pipes (default 30).
extern int moveOverhead;
// Index in rootMoves of the root move being searched (the status line of the analysis).
// Per search thread.
extern thread_local int rootMoveNumber;
// Characters of a waiting line that the periodic input test took from standard input to look
// at; the input loop reads heldInput[heldNext..heldLength) before standard input.
constexpr int HELD_INPUT_SIZE = 256;
extern char heldInput[HELD_INPUT_SIZE];
extern int heldLength;
extern int heldNext;
// Number of best root moves searched to full depth and reported (1: the plain search).
extern int multiPv;
// Root moves the search may play; empty: every legal move.
extern MoveList rootFilter;
// A line-based dialogue's own test of waiting input, called by the periodic stop test in place
// of the character peek; it answers what it can at once and sets searchLimits.moveNow to end
// the search.
// nullptr: the character peek.
extern void (*lineInputTest)();

// Search profiles: the default search, and the stronger one that adds the techniques of
// SearchSwitches to it.
constexpr int DEFAULT_PROFILE = 0;
constexpr int STRONG_PROFILE = 1;

// The stronger profile's techniques, each a switch of the shared search; the default profile
// has them all off. setSearchProfile sets them together.
struct SearchSwitches {
    bool aspirationWindows;   // the root searches a narrow window around the last score
    bool futilityPruning;     // near the leaves: hopeless quiet moves and clear cut-offs
    bool exchangeEvaluation;  // captures ordered and, in quiescence, skipped by their exchange
    bool timeManager;         // soft and hard limits instead of one allotment
    bool adaptiveNullMove;    // the null move only above beta, reduced by depth and margin
    bool deltaPruning;        // quiescence skips captures that cannot reach alpha
    bool deepReverseFutility; // the reverse futility cut reaches further from the leaves
    bool historyGravity;      // history bonus and malus by depth, bounded by gravity
    bool reductionTable;      // late moves reduced by depth and move number, history and trend
};

// DEFAULT_PROFILE or STRONG_PROFILE ("profile", the ini key and the interface options).
extern int searchProfile;
// The techniques in force, set from searchProfile.
extern SearchSwitches searchSwitches;
// The developer's overrides of the Strong profile's techniques (ini key "strongswitch"): a
// technique set in strongSwitchSet takes its value from strongSwitchValue whenever the Strong
// profile is chosen, so that the profile can be matched with and without it.
extern SearchSwitches strongSwitchSet;
extern SearchSwitches strongSwitchValue;
// Playing strength: the level on the rating-like scale, 0 for the full search (setStrength
// writes it and the three values derived from it).
extern int strengthLevel;
// Nodes a move may take at the level; 0 without a level.
extern int strengthNodeBudget;
// Largest random margin in centipawns that a root move may gain at the level.
extern int strengthMargin;
// Share of the time for the move, in percent, that the level spends.
extern int strengthTimePercent;
// State of the level's random stream (seeded from the clock at start-up or by a set seed).
extern uint64_t strengthRandomState;
// The margins drawn for the root moves of the current search, by from and to square.
// Per search thread.
extern thread_local int rootMargins[64][64];
// Node count at which the running search stops at a level (its budget, armed once the search
// has a move to play); 0 for no such limit.
// Per search thread.
extern thread_local uint64_t levelNodeLimit;

// How the xboard dialogue times the engine's moves: by the engine's own time setting until the
// interface sends a clock ("level", "time") or a fixed time per move ("st", which a clock
// sent afterwards does not override; "level" does).
constexpr int TIME_OWN_SETTING = 0;
constexpr int TIME_FROM_CLOCK = 1;
constexpr int TIME_FIXED = 2;

// The limits of a search and the form of its output: set by the dialogues before a search
// (the stop signal, the time after "ponderhit" and the clocks also while it runs) and read by
// the search. One for all search threads.
struct SearchLimits {
    // Set by "?", by waiting input and by a limit reached: the running search stops and moves.
    // Every search thread sees it at its next stop test.
    std::atomic<int> moveNow{0};
    // Time per move in milliseconds (the engine's own setting, "st", "movetime", or the
    // allotment from a clock).
    int searchTime = 15000;
    // Maximum search depth in plies, 1..64.
    int maxDepth = 32;
    // The search stops once nodeCount reaches this many nodes; 0: no limit.
    uint64_t searchNodeLimit = 0;
    // 1 while the ponder search runs: no time limit.
    int pondering = 0;
    // 1 while the analysis search runs: no time limit, and a waiting "." line is answered by
    // the periodic input test instead of ending the search.
    int analyzing = 0;
    // Engine's and opponent's remaining time and the increment per move in ms, bounded by
    // setTimeControl: "time", "otim", "level" and the clocks of a UCI "go".
    int engineClock = 0;
    int opponentClock = 0;
    int timeIncrement = 0;
    // TIME_OWN_SETTING, TIME_FROM_CLOCK or TIME_FIXED, set by the xboard dialogue.
    int xboardTiming = TIME_OWN_SETTING;
    // 1 while a UCI "go" searches for a time allotted from its clocks (not pondering, not
    // infinite).
    int uciClockTiming = 0;
    // The dialect of the output: 0 console dialogue, 1 xboard dialogue ("xboard" sets it and
    // nothing clears it); 1 in the UCI dialogue ("uci" sets it and nothing clears it); the
    // thinking output switch (xboard: thinking lines; console: the column header only).
    int xboardMode = 0;
    int uciMode = 0;
    int postMode = 1;
};
extern SearchLimits searchLimits;

// Score of the last search in centipawns (written by the thinking output, read by the draw
// offer and the resignation rule).
extern int lastScore;
// Score in centipawns at or below which the engine resigns (the dialogues' setting).
extern int resignThreshold;
// Side the engine plays in the xboard dialogue (0 White, 1 Black, 2 none): the side that
// resigns, for the game log.
extern int computerSide;
// 1 once "resign" has been sent in the current game ("new" and "setboard" start another).
extern int resignSent;
// "games.pgn" open for appending once it has its first entry (openGameLog), written by the
// dialogues and the game-end announcement; nullptr before that, and when it could not be opened
// or written.
extern FILE* gameLog;
// Where gameLog is opened at its first entry (set at start-up); empty when there is to be no
// log (no name could be composed, or opening or writing it failed).
constexpr int GAME_LOG_NAME_SIZE = 256;
extern char gameLogName[GAME_LOG_NAME_SIZE];

// Each node's generated moves and the line it hands to its children, indexed by ply.
// Per search thread.
extern thread_local MoveList plyMoves[MAX_PLY];
// Per search thread.
extern thread_local MoveList plyLines[MAX_PLY];
// The root's legal moves.
// Per search thread.
extern thread_local MoveList rootMoves;
// Scratch of orderMoves and orderCaptures: the groups' moves and their scores.
// Per search thread.
extern thread_local std::vector<Move> orderingMoves;
// Per search thread.
extern thread_local std::vector<int> orderingScores;

// Search threads. The thread that talks to the interface searches as the main thread; the
// other threads of a search are helpers from a pool created once and reused, which search the
// same root on their own copies of the position and share only the transposition table
// (lazy SMP). Their limits and the stop flag are the main thread's.
// Threads a search uses, the main one included, 1..hardware threads; set between searches by
// the interfaces ("Threads", "cores") and the ini key threads.
extern int searchThreads;
// Per search thread: 1 on the main thread, 0 on a helper, which prints nothing.
extern thread_local int mainSearchThread;
// Per search thread: iterations a helper starts above the depth the table's line gives.
extern thread_local int helperDepthOffset;
// Nodes the helpers of the running (or last) search have counted, shared: each helper adds its
// own in batches at its stop-test interval and once more when it stops.
extern std::atomic<uint64_t> helperNodes;
// Per search thread: part of a helper's nodeCount already added to helperNodes.
extern thread_local uint64_t publishedNodes;
// Per search thread: the last iteration the running search completed (0 before the first).
extern thread_local int completedDepth;
// The iteration the main thread is searching, shared: a helper that falls behind it goes on
// from there.
extern std::atomic<int> mainIterationDepth;
// The deepest iteration any helper of the running search has completed, under
// helperResultMutex: its depth (0 for none), score and line. The main thread plays it when it
// is deeper than its own.
struct HelperResult {
    int depth;
    int score;
    MoveList line;
};
extern std::mutex helperResultMutex;
extern HelperResult helperResult;
// The pool: the helper threads created so far, and under poolMutex the round of work (raised
// for every search that uses helpers), the helpers taking part in it, those that have copied
// the position and those that have stopped, and the request to end (at exit).
extern std::vector<std::thread> helperThreads;
extern std::mutex poolMutex;
extern std::condition_variable poolSignal;
extern int poolRound;
extern int poolActive;
extern int poolCopied;
extern int poolStopped;
extern bool poolQuit;
// The main thread's state that a helper copies before it searches: read only while the main
// thread waits for poolCopied, so nothing changes under the copy.
struct SearchThreadSource {
    const BoardState* board;
    const MoveList* gameHistory;
    const std::vector<uint64_t>* signatureHistory;
    const std::vector<UndoRecord>* undoHistory;
    const std::vector<int>* reversibleHistory;
    int plyCount;
    int castlingDenied;
    int setupEnPassantSquare;
    int pawnEntries;
    const int (*historyTable)[64];
    const Move* killer1;
    const Move* killer2;
};
// What the helpers of the round run, and where they copy the position from.
extern void (*poolWork)();
extern SearchThreadSource poolSource;
