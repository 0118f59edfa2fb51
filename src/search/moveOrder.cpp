// Move ordering: the capture values, the history and killer memory and the sorts of the
// generated moves.
#include "search/moveOrder.h"

#include <cstdlib>
#include <cstring>

#include "board/attack.h"
#include "board/state.h"
#include "search/exchange.h"
#include "search/state.h"

// Puts generated moves into the order in which the search should try them. captureScore rates
// captures and promotions; orderCaptures sorts a list by that score alone, while orderMoves splits
// a list into groups, sorts three of them and refills it. recordCutoff feeds the history and
// killer tables that later orderMoves calls read. Both ordering functions use the same scratch
// vectors, whose contents hold only for the duration of one call.
const int orderingValue[16] = {0, 300, 100, 0, 0, 300, 500, 900, 0, 300, 100, 0, 0, 300, 500, 900};

namespace {

// History counters are halved together before one of them could overflow.
constexpr int HISTORY_LIMIT = 1 << 30;
// The bounded tables' bonus (and malus) for a cut-off at a depth: HISTORY_BONUS_FACTOR per
// quarter ply squared, at most HISTORY_BONUS_MAX (reached near seven plies).
constexpr int HISTORY_BONUS_FACTOR = 2;
constexpr int HISTORY_BONUS_MAX = 1536;

// The groups share one block of four times the list size: good captures, killers, bad
// captures, quiet moves. The block only grows, so a search soon stops allocating.
void reserveOrderingScratch(int count) {
    // Growing may move the storage, so callers take their data() pointers only after this call.
    if (static_cast<int>(orderingScores.size()) < 4 * count) {
        orderingScores.resize(4 * count);
        orderingMoves.resize(4 * count);
    }
}

// Stable sort by descending score: the order an exchange sort leaves.
void sortDescending(Move* moves, int* scores, int count) {
    for (int i = 1; i < count; ++i) {
        Move move = moves[i];
        int score = scores[i];
        int j = i;
        // The strict comparison stops at an equal score, which keeps ties in their original order.
        while (j > 0 && scores[j - 1] < score) {
            moves[j] = moves[j - 1];
            scores[j] = scores[j - 1];
            --j;
        }
        moves[j] = move;
        scores[j] = score;
    }
}

int historyBonus(int depth) {
    int bonus = HISTORY_BONUS_FACTOR * depth * depth;
    return bonus < HISTORY_BONUS_MAX ? bonus : HISTORY_BONUS_MAX;
}

// Moves a bounded entry by bonus (negative: a malus), the less the nearer it already is to
// the bound on that side, so that it stays within -HISTORY_MAX..HISTORY_MAX. An entry the
// unbounded history left larger (the profile changed) counts as the bound.
int16_t gravityStep(int entry, int bonus) {
    int bounded = entry < -HISTORY_MAX ? -HISTORY_MAX : entry > HISTORY_MAX ? HISTORY_MAX : entry;
    return static_cast<int16_t>(bounded + bonus - bounded * std::abs(bonus) / HISTORY_MAX);
}

// The Default profile's history: the depth squared added, every entry halved before one could
// overflow. With historyGravity a bounded bonus or malus instead.
void updateHistory(Move move, int depth, int bonus) {
    int& counter = historyTable[move.from()][move.to()];
    if (searchSwitches.historyGravity) {
        counter = gravityStep(counter, bonus);
        return;
    }
    counter += depth * depth;
    if (counter > HISTORY_LIMIT)
        for (auto& row : historyTable)
            for (int& entry : row)
                entry /= 2;
}

} // namespace

void clearMoveOrdering() {
    std::memset(historyTable, 0, sizeof historyTable);
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
}

bool isRealPromotion(Move move) {
    int kind = move.promotion() & 7;
    return kind == KNIGHT || kind == BISHOP || kind == ROOK || kind == QUEEN;
}

// A PAWN or KING mark in the promotion field still counts as quiet, provided the captured field is
// EMPTY.
bool isQuietMove(Move move) {
    int kind = move.promotion() & 7;
    return move.captured() == EMPTY && (kind == 0 || kind == PAWN || kind == KING);
}

// The factor 10 lets any difference in victim outweigh the attacker: pawn takes queen gives 9000 -
// 100 = 8900, queen takes pawn 1000 - 900 = 100. If that pawn capture is judged losing, it drops
// to 100 - 9000 = -8900, and the negative sign is what sends it to orderMoves' bad group. A king
// counts 0 as attacker, so it never takes the penalty.
int captureScore(Move move) {
    int victim = orderingValue[move.captured()];
    int attacker = orderingValue[move.piece()];
    int score = 10 * victim - attacker;
    if (isRealPromotion(move))
        score += 10 * orderingValue[move.promotion()];
    // A cheaper victim on a square the opponent attacks counts as a loss; the exchange
    // evaluation looks at the whole exchange instead.
    if (victim < attacker && (searchSwitches.exchangeEvaluation
                                  ? staticExchange(move) < 0
                                  : isAttacked(board.sideToMove ^ 1, squareBit[move.to()])))
        score -= 10 * attacker;
    return score;
}

void orderCaptures(MoveList& list) {
    int count = list.size();
    if (count < 2)
        return;
    reserveOrderingScratch(count);
    int* scores = orderingScores.data();
    for (int i = 0; i < count; ++i)
        scores[i] = captureScore(list[i]);
    sortDescending(&list[0], scores, count);
}

void orderMoves(int ply, MoveList& list, Move bestMove) {
    int count = list.size();
    if (count == 0)
        return;
    reserveOrderingScratch(count);
    Move* good = orderingMoves.data();
    Move* killers = good + count;
    Move* bad = killers + count;
    Move* quiet = bad + count;
    int* goodScores = orderingScores.data();
    // The second quarter of the scores stays unused, because killers are not sorted.
    int* badScores = goodScores + 2 * count;
    int* quietScores = goodScores + 3 * count;
    int goodCount = 0, killerCount = 0, badCount = 0, quietCount = 0;
    bool haveBest = false;
    Move best{0};
    // Outside the killer rows, quiet moves are ranked by history alone.
    bool useKillers = ply >= 0 && ply < KILLER_PLIES;
    uint32_t killerA = useKillers ? killer1[ply].low24() : 0;
    uint32_t killerB = useKillers ? killer2[ply].low24() : 0;
    uint32_t bestLow = bestMove.low24();
    for (int i = 0; i < count; ++i) {
        Move move = list[i];
        uint32_t low = move.low24();
        if (bestLow != 0 && low == bestLow) {
            // Further copies of the best move are dropped, so the list can come back shorter. A
            // best move that is not in the list is never added.
            if (!haveBest) {
                best = move;
                haveBest = true;
            }
        } else if (isQuietMove(move)) {
            // Killers keep the list's order, whichever of the two slots they match.
            if (useKillers && low != 0 && (low == killerA || low == killerB)) {
                killers[killerCount++] = move;
            } else {
                quiet[quietCount] = move;
                quietScores[quietCount++] = historyTable[move.from()][move.to()];
            }
        } else {
            int score = captureScore(move);
            if (score < 0) {
                bad[badCount] = move;
                badScores[badCount++] = score;
            } else {
                good[goodCount] = move;
                goodScores[goodCount++] = score;
            }
        }
    }
    sortDescending(good, goodScores, goodCount);
    sortDescending(bad, badScores, badCount);
    sortDescending(quiet, quietScores, quietCount);
    // Every move to keep has been copied out by now, so the list can be refilled in place.
    list.clear();
    if (haveBest)
        list.push(best);
    for (int i = 0; i < goodCount; ++i)
        list.push(good[i]);
    for (int i = 0; i < killerCount; ++i)
        list.push(killers[i]);
    for (int i = 0; i < badCount; ++i)
        list.push(bad[i]);
    for (int i = 0; i < quietCount; ++i)
        list.push(quiet[i]);
}

void recordCutoff(Move move, int ply, int depth) {
    updateHistory(move, depth, historyBonus(depth));
    if (ply < 0 || ply >= KILLER_PLIES)
        return;
    if (!sameMove(move, killer1[ply])) {
        killer2[ply] = killer1[ply];
        killer1[ply] = move;
    }
}

void recordNodeCutoff(Move move, int ply, int depth, const Move* tried, int triedCount) {
    if (!isQuietMove(move))
        return;
    recordCutoff(move, ply, depth);
    if (!searchSwitches.historyGravity)
        return;
    int bonus = historyBonus(depth);
    for (int i = 0; i < triedCount; ++i)
        if (isQuietMove(tried[i]))
            updateHistory(tried[i], depth, -bonus);
}
