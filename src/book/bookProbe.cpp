// The book probe: an interpolation search over the sorted signatures of the open file and the
// frequency-weighted random choice among the position's moves. Reads bookState only.
#include "book/bookProbe.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/state.h"
#include "notation/moveNotation.h"
#include "search/clock.h"
#include "search/state.h"

namespace {

bool readSignature(int index, uint64_t& signature) {
    const long offset = bookState.positionsOffset + 8L * index;
    return std::fseek(bookState.file, offset, SEEK_SET) == 0 && readLe64(bookState.file, signature);
}

// The interpolation estimate is made in single precision on the upper halves of the keys; a
// value that is not a number or does not fit counts as the smallest integer, which the caller
// then moves inside the bracket.
int estimateIndex(uint64_t key, uint64_t low, uint64_t high, int lo, int hi) {
    const float k = static_cast<float>(static_cast<uint32_t>(key >> 32));
    const float a = static_cast<float>(static_cast<uint32_t>(low >> 32));
    const float b = static_cast<float>(static_cast<uint32_t>(high >> 32));
    const float span = static_cast<float>(hi - lo);
    // With lo 0, hi 100, upper halves 0 and 0x80000000 at the ends and 0x40000000 for the key, the
    // estimate is 100 * 0.5 + 0 = 50.
    const float estimate = span * (k - a) / (b - a) + static_cast<float>(lo);
    // Ends with equal upper halves divide by zero and give an infinity or, when the key's half is
    // equal too, no number. The test comes before the cast because casting such a value to int is
    // undefined.
    if (std::isnan(estimate) || estimate >= 2147483648.0f || estimate < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(estimate);
}

// Index of signature in section 2, or -1.
int findPosition(uint64_t key) {
    if (bookState.positions <= 0)
        return -1;
    int lo = 0;
    int hi = bookState.positions - 1;
    uint64_t low = 0;
    uint64_t high = 0;
    if (!readSignature(lo, low) || !readSignature(hi, high))
        return -1;
    // A key at either end narrows the bracket to two neighbours, which skips the loop and its
    // reads. This also serves a book of one position: hi becomes 1, lo stays 0 and the result is
    // 0.
    if (key == low)
        hi = 1;
    if (key == high)
        lo = hi - 1;
    // Here low and high are the signatures at lo and hi, and mid is forced strictly between the
    // two, so the bracket shrinks each time whatever the estimate says. A key below the first
    // signature gets mid 1, hi becomes 1 and the search ends after one probe.
    while (hi - lo > 1) {
        int mid = estimateIndex(key, low, high, lo, hi);
        if (mid <= lo)
            mid = lo + 1;
        if (mid >= hi)
            mid = hi - 1;
        uint64_t probe = 0;
        if (!readSignature(mid, probe))
            return -1;
        // The bracket's other end is unchanged, so its signature needs no second read.
        if (key < probe) {
            hi = mid;
            high = probe;
        } else {
            // An equal signature lands in low, so a hit is recognised not here but by the
            // comparison after the loop.
            lo = mid;
            low = probe;
        }
    }
    if (key == low)
        return lo;
    if (key == high)
        return hi;
    return -1;
}

// The moves of position index, or false when its entry does not describe whole move
// records inside the moves section.
bool readMoves(int index, std::vector<BookMove>& moves) {
    // The entry of a position is the start of its moves and the next entry is their end, so two
    // reads in a row are enough. The closing address that writeMergedBook adds serves the last
    // position.
    uint32_t start = 0;
    uint32_t end = 0;
    if (std::fseek(bookState.file, bookState.addressesOffset + 4L * index, SEEK_SET) != 0 ||
        !readLe32(bookState.file, start) || !readLe32(bookState.file, end))
        return false;
    const long long first = static_cast<int32_t>(start);
    const long long last = static_cast<int32_t>(end);
    const long long movesStart = bookState.addressesOffset + bookState.addressesSize;
    // Read as signed, an address of 2 GB or more turns negative and fails here, as does a position
    // without moves. The checks come before the buffer is allocated, so its size is bounded by the
    // space between movesStart and fileEnd.
    if (first < movesStart || last > bookState.fileEnd || last <= first ||
        (last - first) % BOOK_MOVE_SIZE != 0)
        return false;
    const int count = static_cast<int>((last - first) / BOOK_MOVE_SIZE);
    std::vector<unsigned char> bytes(static_cast<size_t>(count) * BOOK_MOVE_SIZE);
    if (std::fseek(bookState.file, static_cast<long>(first), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), bookState.file) != bytes.size())
        return false;
    moves.resize(count);
    for (int k = 0; k < count; k++) {
        const unsigned char* record = bytes.data() + BOOK_MOVE_SIZE * k;
        moves[k].move.uInt = getLe32(record) & 0xFFFFFF;
        moves[k].frequency = static_cast<int32_t>(getLe32(record + 4));
        moves[k].reserved = record[8];
    }
    return true;
}

// Frequencies and settings are whatever the file and the ini hold, so the arithmetic of the
// choice saturates instead of overflowing.
long long saturatedProduct(long long a, long long b) {
    long long product = 0;
    // An overflowing product has no zero factor, so differing signs mean that it went below the
    // range.
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? LLONG_MIN : LLONG_MAX;
    return product;
}

long long saturatedSum(long long a, long long b) {
    long long sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return a < 0 ? LLONG_MIN : LLONG_MAX;
    return sum;
}

// The signature leaves out castling rights and en passant, and two positions may share one, so
// a stored move can be illegal on the board it is probed for: such moves are never offered.
// Nor is a move back into a position of the game, which would lead the game into a
// repetition that no search chose.
void dropUnplayableMoves(std::vector<BookMove>& moves) {
    MoveList legal;
    generateLegalMoves(legal);
    std::vector<BookMove> kept;
    for (const BookMove& entry : moves)
        for (int i = 0; i < legal.size(); i++)
            if (sameMove(legal[i], entry.move)) {
                makeMove(legal, i);
                const bool repeats = repeatsGamePosition();
                unmakeMove(legal, i);
                if (!repeats)
                    kept.push_back(BookMove{legal[i], entry.frequency, 0});
                break;
            }
    moves.swap(kept);
}

void printChoiceLine(const char* label, const BookMove& entry) {
    std::printf("%s", label);
    moveToSan(entry.move.uInt);
    std::printf("\n");
}

} // namespace

// Stops at the first move below the cutoff, so the result counts all that qualify only when the
// frequencies do not rise: 5, 2, 4 with cutoff 3 gives 1.
int movesAtCutoff(const std::vector<BookMove>& moves, long long cutoff) {
    int n = 0;
    while (n < static_cast<int>(moves.size()) && moves[n].frequency >= cutoff)
        n++;
    return n;
}

std::vector<long long> scaleFrequencies(const std::vector<BookMove>& moves, int n, long long total,
                                        int selectivity) {
    // Below 50 the frequencies are drawn towards their average, above 50 the first move takes from
    // the others, and 50 leaves them alone. For 70 and 30, selectivity 25 gives 60 and 40, 75
    // gives 85 and 15, and 100 gives 100 and 0. n must not be 0, as it divides the total.
    std::vector<long long> weights(n);
    const long long s = selectivity;
    if (s <= 49) {
        const long long average = total / n;
        for (int k = 0; k < n; k++) {
            weights[k] =
                saturatedSum(average, saturatedProduct(s, moves[k].frequency - average) / 50);
            // Keeps the move in the draw. A negative selectivity can lead here: at -150 the 70
            // above becomes 50 - 60 = -10 and is raised to 1.
            if (weights[k] <= 0)
                weights[k] = 1;
        }
    } else if (s == 50) {
        for (int k = 0; k < n; k++)
            weights[k] = moves[k].frequency;
    } else {
        weights[0] = saturatedSum(moves[0].frequency,
                                  saturatedProduct(s - 50, total - moves[0].frequency) / 50);
        for (int k = 1; k < n; k++)
            weights[k] = saturatedProduct(100 - s, moves[k].frequency) / 50;
    }
    return weights;
}

// With weights 85 and 15, draws 0 to 85 pick index 0 and draws 86 to 100 pick index 1.
int pickWeighted(const std::vector<long long>& weights, long long draw) {
    long long sum = 0;
    for (int k = 0; k < static_cast<int>(weights.size()); k++) {
        sum = saturatedSum(sum, weights[k]);
        if (sum >= draw)
            return k;
    }
    return 0;
}

long long drawBookRandom(long long total) {
    // Three separate statements fix the order of the calls, which a single expression would leave
    // open. They run even for a negative total, so each draw moves the random stream on by three.
    const uint32_t r1 = static_cast<uint32_t>(randomNext());
    const uint32_t r2 = static_cast<uint32_t>(randomNext());
    const uint32_t r3 = static_cast<uint32_t>(randomNext());
    const uint32_t value = (r3 << 30) ^ (r2 << 15) ^ r1;
    if (total < 0)
        return 0;
    return static_cast<long long>(value % (static_cast<unsigned long long>(total) + 1));
}

// Narrows the moves by the threshold, weighs the rest by the selectivity and draws one. moves must
// not be empty, which probeBook makes sure of, and a single move is returned without touching the
// random stream.
int chooseBookMove(const std::vector<BookMove>& moves, bool verbose) {
    const int count = static_cast<int>(moves.size());
    if (count == 1) {
        if (verbose)
            printChoiceLine("selected move: ", moves[0]);
        return 0;
    }
    long long total = 0;
    for (const BookMove& entry : moves)
        total += entry.frequency;
    const long long cutoff = saturatedProduct(total, bookState.bookThreshold) / 100;
    if (verbose)
        std::printf("total frequency = %lld, book threshold = %d%%, cutoff frequency = %lld\n",
                    total, bookState.bookThreshold, cutoff);
    const int n = movesAtCutoff(moves, cutoff);
    if (verbose)
        std::printf("nrMovs left = %d", n);
    // n is 0 when even the first move misses the cutoff, as for 70 and 30 at 80 percent; the first
    // move is then chosen all the same.
    if (n < 2) {
        if (verbose)
            printChoiceLine(", selected move: ", moves[0]);
        return 0;
    }
    long long kept = 0;
    for (int k = 0; k < n; k++)
        kept += moves[k].frequency;
    if (verbose)
        std::printf(", updated total frequency = %lld, book selectivity = %d\n", kept,
                    bookState.bookSelectivity);
    const std::vector<long long> weights =
        scaleFrequencies(moves, n, kept, bookState.bookSelectivity);
    if (verbose) {
        std::printf("frequencies scaled: \n");
        for (int k = 0; k < n; k++) {
            std::printf("%2d: ", k + 1);
            moveToSan(moves[k].move.uInt);
            std::printf(" (%lldx)\n", weights[k]);
        }
    }
    // Rounding in the scaling can change the sum: 4 and 3 at selectivity 0 become 3 and 3, so the
    // draw needs 6, not 7.
    long long weightSum = 0;
    for (long long weight : weights)
        weightSum = saturatedSum(weightSum, weight);
    const long long draw = drawBookRandom(weightSum);
    if (verbose)
        std::printf("updated total frequency = %lld, 'randomized' selection = %lld\n", weightSum,
                    draw);
    const int chosen = pickWeighted(weights, draw);
    if (verbose)
        printChoiceLine("selected move: ", moves[chosen]);
    return chosen;
}

MoveList probeBook(uint64_t signature, int verbose) {
    const long long start = monotonicMilliseconds();
    MoveList result;
    if (!bookAvailable || bookState.file == nullptr)
        return result;
    const int index = findPosition(signature);
    if (index < 0) {
        if (verbose)
            std::printf("no book move found\n");
        return result;
    }
    if (verbose)
        std::printf("book move(s) found:\n");
    std::vector<BookMove> moves;
    if (!readMoves(index, moves))
        return result;
    if (signature == board.signature)
        dropUnplayableMoves(moves);
    if (moves.empty())
        return result;
    if (verbose)
        for (int k = 0; k < static_cast<int>(moves.size()); k++) {
            std::printf("%2d: ", k + 1);
            moveToSan(moves[k].move.uInt);
            std::printf(" (%dx)\n", moves[k].frequency);
        }
    const int chosen = chooseBookMove(moves, verbose != 0);
    result.push(moves[chosen].move);
    // A UCI interface takes no lines but its own: the dialogue reports the book move itself.
    if (!verbose && !searchLimits.uciMode) {
        long long total = 0;
        for (const BookMove& entry : moves)
            total += entry.frequency;
        if (searchLimits.xboardMode)
            std::printf("0 0 0 0 ");
        moveToSan(moves[chosen].move.uInt);
        std::printf(" (%d/%lld:%lldms)\n", moves[chosen].frequency, total,
                    monotonicMilliseconds() - start);
        std::fflush(stdout);
    }
    return result;
}
