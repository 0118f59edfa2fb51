// The network's evaluation, its accumulators along the search, and its file reader.
#include "eval/network.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/bitboard.h"
#include "board/state.h"
#include "notation/textInput.h"

namespace {

// Kind of man (pawn, knight, bishop, rook, queen, king) by the code's type bits.
constexpr int KIND_OF_TYPE[8] = {-1, 1, 0, 5, -1, 2, 3, 4};
// Plies an evaluation walks back to find an accumulator to update from; beyond, a refresh
// costs less than the moves' updates.
constexpr int MAX_UPDATE_PLIES = 8;
// The network's score is kept well inside the search's mate scores.
constexpr int MAX_NETWORK_SCORE = 4000;
// Room for an error line with a file name.
constexpr int ERROR_TEXT_SIZE = 600;
constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

// Input of man `code` on square sq seen from view (0 White, 1 Black): Black's view mirrors
// the ranks and counts its own men as the side's own.
inline int featureIndex(int view, int code, int sq) {
    int relative = (code >> 3) != view;
    return ((relative * 6 + KIND_OF_TYPE[code & 7]) * 64 + (view ? sq ^ 56 : sq)) * NETWORK_HIDDEN;
}

// The loops that the evaluation spends its time in are compiled twice on x86-64, for any
// processor and for AVX2, and the processor's best is chosen when the program starts; the
// results are the same integers.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define NETWORK_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define NETWORK_KERNEL
#endif

inline void addColumn(int16_t* values, int column) {
    const int16_t* weights = networkFeatureWeights + column;
    for (int i = 0; i < NETWORK_HIDDEN; ++i)
        values[i] = static_cast<int16_t>(values[i] + weights[i]);
}

void addMan(Accumulator& entry, int code, int sq) {
    addColumn(entry.values[0], featureIndex(0, code, sq));
    addColumn(entry.values[1], featureIndex(1, code, sq));
}

// The board's men summed from the biases.
void refreshAccumulator(Accumulator& entry) {
    for (int view = 0; view < 2; ++view)
        std::memcpy(entry.values[view], networkHiddenBias, sizeof networkHiddenBias);
    for (BitBoard men = board.whitePieces | board.blackPieces; men != 0; men &= men - 1) {
        int sq = lowestMember(men);
        addMan(entry, board.squares[sq], sq);
    }
}

// The men a move changes: at most two placed (the mover or a promotion's new man, castling's
// rook) and two taken away (the mover, a captured man or castling's rook).
struct ChangedMen {
    int added[2][2];   // code and square
    int removed[2][2]; // code and square
    int addedCount = 0;
    int removedCount = 0;
    void add(int code, int sq) {
        added[addedCount][0] = code;
        added[addedCount++][1] = sq;
    }
    void remove(int code, int sq) {
        removed[removedCount][0] = code;
        removed[removedCount++][1] = sq;
    }
};

// A column of zeros stands in for a change a move does not make, so that one loop serves
// every move.
alignas(64) const int16_t ZERO_COLUMN[NETWORK_HIDDEN] = {};

const int16_t* columnOf(int view, const int (&man)[2]) {
    return networkFeatureWeights + featureIndex(view, man[0], man[1]);
}

// The mover, a captured man (beside its square for en passant), a promotion's new man, and
// castling's rook.
ChangedMen changedMen(Move move) {
    ChangedMen changed;
    int from = move.from(), to = move.to();
    int piece = move.piece(), captured = move.captured(), promotion = move.promotion();
    changed.remove(piece, from);
    int type = promotion & 7;
    changed.add(promotion != EMPTY && type != PAWN && type != KING ? promotion : piece, to);
    if (captured != EMPTY)
        changed.remove(captured, type == PAWN ? (piece & BLACK ? to + 8 : to - 8) : to);
    if (promotion != EMPTY && type == KING) {
        bool kingSide = to > from;
        int rook = (piece & BLACK) | ROOK;
        changed.remove(rook, kingSide ? to + 1 : to - 2);
        changed.add(rook, kingSide ? to - 1 : to + 1);
    }
    return changed;
}

// child = parent with the men that move changed, each view in one pass.
NETWORK_KERNEL void updateAccumulator(const Accumulator& parent, Accumulator& child, Move move) {
    ChangedMen changed = changedMen(move);
    for (int view = 0; view < 2; ++view) {
        const int16_t* add0 = columnOf(view, changed.added[0]);
        const int16_t* add1 =
            changed.addedCount > 1 ? columnOf(view, changed.added[1]) : ZERO_COLUMN;
        const int16_t* remove0 = columnOf(view, changed.removed[0]);
        const int16_t* remove1 =
            changed.removedCount > 1 ? columnOf(view, changed.removed[1]) : ZERO_COLUMN;
        const int16_t* from = parent.values[view];
        int16_t* values = child.values[view];
        for (int i = 0; i < NETWORK_HIDDEN; ++i)
            values[i] = static_cast<int16_t>(from[i] + add0[i] + add1[i] - remove0[i] - remove1[i]);
    }
}

// board.signature without the side-to-move key: the placement of the men alone, which a null
// move leaves as it is.
uint64_t placementKey() {
    return board.signature ^ (board.sideToMove == BLACK_SIDE ? sideKey : 0);
}

inline int activated(int value) {
    return value < 0 ? 0 : value > NETWORK_ACTIVATION_MAX ? NETWORK_ACTIVATION_MAX : value;
}

NETWORK_KERNEL int outputOf(const Accumulator& entry) {
    const int16_t* own = entry.values[board.sideToMove];
    const int16_t* other = entry.values[board.sideToMove ^ 1];
    int32_t sum = 0;
    for (int i = 0; i < NETWORK_HIDDEN; ++i)
        sum += activated(own[i]) * networkOutputWeights[i];
    for (int i = 0; i < NETWORK_HIDDEN; ++i)
        sum += activated(other[i]) * networkOutputWeights[NETWORK_HIDDEN + i];
    long long scaled = (static_cast<long long>(sum) + networkOutputBias) * NETWORK_OUTPUT_SCALE /
                       (NETWORK_ACTIVATION_MAX * NETWORK_OUTPUT_QUANT);
    return static_cast<int>(scaled > MAX_NETWORK_SCORE    ? MAX_NETWORK_SCORE
                            : scaled < -MAX_NETWORK_SCORE ? -MAX_NETWORK_SCORE
                                                          : scaled);
}

uint32_t readWord32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int16_t readWord16(const unsigned char* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// Why the header does not describe this program's network in length bytes; nullptr when it
// does.
const char* checkNetworkHeader(const unsigned char* bytes, size_t length) {
    if (length < static_cast<size_t>(NETWORK_HEADER_BYTES))
        return "is too short";
    uint32_t words[NETWORK_HEADER_WORDS];
    for (int i = 0; i < NETWORK_HEADER_WORDS; ++i)
        words[i] = readWord32(bytes + 4 * i);
    if (words[0] != NETWORK_MAGIC)
        return "is not a Quon network";
    if (words[1] != NETWORK_VERSION)
        return "has another format version";
    if (words[2] != NETWORK_INPUTS || words[3] != NETWORK_HIDDEN || words[4] != 1 ||
        words[5] != NETWORK_OUTPUT_SCALE || words[7] != NETWORK_PAYLOAD_BYTES)
        return "has other layer sizes";
    if (length < NETWORK_FILE_BYTES)
        return "is too short";
    if (length > NETWORK_FILE_BYTES)
        return "is too long";
    if (networkChecksumOf(bytes + NETWORK_HEADER_BYTES, NETWORK_PAYLOAD_BYTES) != words[6])
        return "is damaged (checksum)";
    return nullptr;
}

} // namespace

uint32_t networkChecksumOf(const unsigned char* bytes, size_t length) {
    uint32_t hash = FNV_OFFSET;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

const char* loadNetworkBytes(const unsigned char* bytes, size_t length) {
    const char* fault = checkNetworkHeader(bytes, length);
    if (fault != nullptr)
        return fault;
    const unsigned char* at = bytes + NETWORK_HEADER_BYTES;
    for (int16_t& weight : networkFeatureWeights) {
        weight = readWord16(at);
        at += 2;
    }
    for (int16_t& bias : networkHiddenBias) {
        bias = readWord16(at);
        at += 2;
    }
    for (int16_t& weight : networkOutputWeights) {
        weight = readWord16(at);
        at += 2;
    }
    networkOutputBias = static_cast<int32_t>(readWord32(at));
    networkChecksum = readWord32(bytes + 24);
    resetAccumulators();
    return nullptr;
}

uint32_t builtInNetworkChecksum() {
    return readWord32(BUILT_IN_NETWORK + 24);
}

void initNetwork() {
    const char* fault = loadNetworkBytes(BUILT_IN_NETWORK, BUILT_IN_NETWORK_BYTES);
    assert(fault == nullptr && "the built-in network does not load");
    (void)fault;
    std::snprintf(networkName, NETWORK_NAME_SIZE, "%s", BUILT_IN_NETWORK_NAME);
}

bool readNetworkFile(const char* path, char* message, int size) {
    if (path == nullptr || path[0] == '\0' || std::strcmp(path, BUILT_IN_NETWORK_NAME) == 0) {
        initNetwork();
        return true;
    }
    const char* fault = nullptr;
    std::vector<unsigned char> bytes;
    size_t length = 0;
    FILE* file = std::strlen(path) < NETWORK_NAME_SIZE ? std::fopen(path, "rb") : nullptr;
    if (std::strlen(path) >= NETWORK_NAME_SIZE) {
        fault = "has too long a name";
    } else if (file == nullptr) {
        fault = "cannot be opened";
    } else {
        // One byte more than a network shows a file that is too long.
        bytes.resize(NETWORK_FILE_BYTES + 1);
        length = std::fread(bytes.data(), 1, bytes.size(), file);
        fault =
            std::ferror(file) != 0 ? "cannot be read" : checkNetworkHeader(bytes.data(), length);
        std::fclose(file);
    }
    if (fault == nullptr)
        fault = loadNetworkBytes(bytes.data(), length);
    if (fault != nullptr) {
        std::snprintf(message, static_cast<size_t>(size),
                      "network file %s %s, the network in use stays", path, fault);
        return false;
    }
    std::snprintf(networkName, NETWORK_NAME_SIZE, "%s", path);
    return true;
}

bool loadNetworkFile(const char* path) {
    char message[ERROR_TEXT_SIZE];
    if (readNetworkFile(path, message, ERROR_TEXT_SIZE))
        return true;
    char text[ERROR_TEXT_SIZE + 8];
    std::snprintf(text, sizeof text, "Error: %s", message);
    printErrorLine(text);
    return false;
}

void resetAccumulators() {
    for (Accumulator& entry : accumulatorStack)
        entry.placementKey = 0;
}

int evaluateNetwork() {
    uint64_t key = placementKey();
    Accumulator& entry = accumulatorStack[plyCount & (ACCUMULATOR_STACK_SIZE - 1)];
    if (entry.placementKey == key)
        return outputOf(entry);
    // The nearest ancestor whose entry is up to date, then its moves forward to this ply.
    uint64_t keys[MAX_UPDATE_PLIES + 1];
    keys[0] = key;
    int back = 1;
    for (; back <= MAX_UPDATE_PLIES && back <= plyCount; ++back) {
        keys[back] = keys[back - 1] ^ undoHistory[plyCount - back].key;
        if (accumulatorStack[(plyCount - back) & (ACCUMULATOR_STACK_SIZE - 1)].placementKey ==
            keys[back])
            break;
    }
    if (back > MAX_UPDATE_PLIES || back > plyCount) {
        refreshAccumulator(entry);
    } else {
        for (int ply = plyCount - back + 1; ply <= plyCount; ++ply) {
            const Accumulator& parent = accumulatorStack[(ply - 1) & (ACCUMULATOR_STACK_SIZE - 1)];
            Accumulator& child = accumulatorStack[ply & (ACCUMULATOR_STACK_SIZE - 1)];
            updateAccumulator(parent, child, gameHistory[ply - 1]);
            child.placementKey = keys[plyCount - ply];
        }
    }
    entry.placementKey = key;
    return outputOf(entry);
}

int evaluateNetworkFromScratch() {
    Accumulator fresh{};
    refreshAccumulator(fresh);
    return outputOf(fresh);
}
