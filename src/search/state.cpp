// Definitions of the search's globals (declared and described in search/state.h).
#include "search/state.h"

#include "search/clock.h"
#include "search/transTable.h"

// Entry count of the main table, set at start-up and by "hashsize".
int hashEntries = 8120000;
// The table itself, allocated by allocateHashTable.
HashEntry* hashTable = nullptr;
// Size and origin of the table's memory block, written by allocateHashTable.
size_t hashTableBytes = 0;
bool hashTableMapped = false;
// Statistics counters written by probeHash and storeHash.
// Sizes the hash tables had before releaseHashTables shrank them.
int savedHashEntries = 0;
int savedPawnKilobytes = 0;
int hashHits = 0;
int hashMisses = 0;
int hashCollisions = 0;
int hashOtherStores = 0;

// Move-ordering memory, grown at beta cut-offs and cleared by a new game.
int historyTable[64][64];
Move killer1[KILLER_PLIES];
Move killer2[KILLER_PLIES];

// Flags and counters of the running search (see the header).
uint64_t nodeCount = 0;
int followPv = 0;
int nullMoveMade = 0;
int iterationDepth = 0;
int repetitionCount = 0;
int reversibleCount = 0;
long long searchStart = 0;
char ponderMove[SAN_TEXT_SIZE] = "???";
int xboardThinking = 0;
// Chosen by searchPosition from the time of the search.
unsigned stopTestMask = STOP_TEST_INTERVAL - 1;
// Set at start-up; the interfaces may change it.
int moveOverhead = 30;
// Written by the root loop.
int rootMoveNumber = 0;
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
// Playing strength (see the header); off until a level is set.
int strengthLevel = 0;
int strengthNodeBudget = 0;
int strengthMargin = 0;
int strengthTimePercent = 100;
uint64_t strengthRandomState = 0;
int rootMargins[64][64];
uint64_t levelNodeLimit = 0;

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
MoveList plyMoves[MAX_PLY];
MoveList plyLines[MAX_PLY];
MoveList rootMoves;
std::vector<Move> orderingMoves;
std::vector<int> orderingScores;
