// Search state: the transposition table and its size, and the counters and flags of a search.
#pragma once

// Number of entries of the main transposition table (start-up default 8,120,000).
extern int hashEntries;
