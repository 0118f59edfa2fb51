// Definitions of the search's globals (declared and described in search/state.h).
#include "search/state.h"

#include "search/clock.h"
#include "search/transTable.h"

// Entry count of the main table, set at start-up and by "hashsize".
int hashEntries = 8120000;
// The table itself, allocated by allocateHashTable.
HashSlot* hashTable = nullptr;
// Size and origin of the table's memory block, written by allocateHashTable.
size_t hashTableBytes = 0;
bool hashTableMapped = false;
// Statistics counters written by probeHash and storeHash.
// Sizes the hash tables had before releaseHashTables shrank them.
int savedHashEntries = 0;
int savedPawnKilobytes = 0;
thread_local int hashHits = 0;
thread_local int hashMisses = 0;
thread_local int hashCollisions = 0;
thread_local int hashOtherStores = 0;

// Move-ordering memory, grown at beta cut-offs and cleared by a new game.
thread_local int historyTable[64][64];
thread_local Move killer1[KILLER_PLIES];
thread_local Move killer2[KILLER_PLIES];

// Filled by initReductionTable.
int REDUCTION_TABLE[REDUCTION_TABLE_SIZE][REDUCTION_TABLE_SIZE];
// Written by the full-width nodes (see the header).
thread_local int plyStaticValues[MAX_PLY];

// Flags and counters of the running search (see the header).
thread_local uint64_t nodeCount = 0;
thread_local int followPv = 0;
thread_local int nullMoveMade = 0;
thread_local int iterationDepth = 0;
thread_local int repetitionCount = 0;
thread_local int reversibleCount = 0;
thread_local long long searchStart = 0;
char ponderMove[SAN_TEXT_SIZE] = "???";
int xboardThinking = 0;
// Chosen by searchPosition from the time of the search.
thread_local unsigned stopTestMask = STOP_TEST_INTERVAL - 1;
// Set at start-up; the interfaces may change it.
int moveOverhead = 30;
// Written by the root loop.
thread_local int rootMoveNumber = 0;
// Filled by the analysis's input test, emptied by readInputCharacter.
char heldInput[HELD_INPUT_SIZE];
int heldLength = 0;
int heldNext = 0;
// Interface settings of the running dialogue (see the header).
int multiPv = 1;
MoveList rootFilter;
void (*lineInputTest)() = nullptr;

// The profile chosen and its switches, written by setSearchProfile.
int searchProfile = DEFAULT_PROFILE;
SearchSwitches searchSwitches = {};
SearchSwitches strongSwitchSet{};
SearchSwitches strongSwitchValue{};
// Playing strength (see the header); off until a level is set.
int strengthLevel = 0;
int strengthNodeBudget = 0;
int strengthMargin = 0;
int strengthTimePercent = 100;
uint64_t strengthRandomState = 0;
thread_local int rootMargins[64][64];
thread_local uint64_t levelNodeLimit = 0;

// Written by the dialogues before and during a search, read by the search.
SearchLimits searchLimits;
// Written by the thinking output, cleared by a new game.
int lastScore = 0;
// Written by the dialogues' options.
int resignThreshold = -99999;
// Written by checkResign, cleared by a new game.
int resignSent = 0;
// Written by the dialogues ("new", "go", "force", "white", "black").
int computerSide = 0;
// Opened by openGameLog at the first entry; closed by flushGameLog when it cannot be written.
FILE* gameLog = nullptr;
// Composed at start-up by nameGameLog; emptied when the log fails, so that it is not tried
// again.
char gameLogName[GAME_LOG_NAME_SIZE] = "";

// Storage reused node after node; lists keep their capacity when cleared.
thread_local MoveList plyMoves[MAX_PLY];
thread_local MoveList plyLines[MAX_PLY];
thread_local MoveList rootMoves;
thread_local std::vector<Move> orderingMoves;
thread_local std::vector<int> orderingScores;

// Search threads (see the header). searchThreads is written by the interfaces between searches;
// the rest by the pool in search/threads.cpp.
int searchThreads = 1;
thread_local int mainSearchThread = 1;
thread_local int helperDepthOffset = 0;
std::atomic<uint64_t> helperNodes{0};
thread_local uint64_t publishedNodes = 0;
thread_local int completedDepth = 0;
std::atomic<int> mainIterationDepth{0};
std::mutex helperResultMutex;
HelperResult helperResult{0, 0, MoveList()};
std::vector<std::thread> helperThreads;
std::mutex poolMutex;
std::condition_variable poolSignal;
int poolRound = 0;
int poolActive = 0;
int poolCopied = 0;
int poolStopped = 0;
bool poolQuit = false;
void (*poolWork)() = nullptr;
SearchThreadSource poolSource = {};
