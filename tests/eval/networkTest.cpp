/*
 * Checks that the network evaluation comes out the same by different routes, and that the loader
 * takes a file only when it is intact. The full recomputation, evaluateNetworkFromScratch, is the
 * yardstick: evaluateNetwork, which works through the accumulators, must match it after moves,
 * take-backs and a null move. Both work on the global board, so a position is set up before either
 * is called. The loading test changes the network in use and puts the built-in one back before it
 * ends.
 */
#include "eval/network.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/tables.h"
#include "evalFixture.h"

namespace {

using Network = EvalFixture;

const std::string NETWORK_FILE = std::string(QUON_SOURCE_DATA) + "/quon.nnue";
const std::string POSITIONS_FILE = std::string(QUON_SOURCE_DATA) + "/quonPositions.txt";

// A file that cannot be opened gives an empty vector rather than an error, so callers compare the
// size with the expected one before using the bytes.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Stores the value low byte first, whatever the machine's own byte order: 769 is 0x301, so at
// offset 8 it leaves 01 03 00 00 in bytes 8 to 11. Those bytes must already exist, as the vector
// is not grown.
void putWord(std::vector<unsigned char>& bytes, int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The trainer's table: every position's expected evaluation equals the engine's, from a fresh
// accumulator and through the stack, exactly (both compute in integers the same way).
TEST_F(Network, BuiltInNetworkEqualsTheTrainersExpectations) {
    std::ifstream in(POSITIONS_FILE);
    ASSERT_TRUE(in.good()) << POSITIONS_FILE;
    std::string line;
    std::getline(in, line);
    unsigned named = 0;
    // The table's first line carries, in hexadecimal, the checksum of the network it was made
    // with. A mismatch is reported without stopping, and explains any wrong values in the rows
    // that follow.
    ASSERT_EQ(std::sscanf(line.c_str(), "# network %x", &named), 1) << line;
    EXPECT_EQ(networkChecksum, named) << "the built-in network is not the table's";
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t split = line.find(" ; ");
        ASSERT_NE(split, std::string::npos) << line;
        std::string fen = line.substr(0, split);
        int expected = std::stoi(line.substr(split + 3));
        clearGameHistory();
        ASSERT_TRUE(setupFromFenRecord(fen.c_str())) << fen;
        EXPECT_EQ(evaluateNetworkFromScratch(), expected) << fen;
        EXPECT_EQ(evaluateNetwork(), expected) << fen;
        ++checked;
    }
    // A table cut short would otherwise pass after checking few rows or none.
    EXPECT_GE(checked, 100);
}

// The kinds of move the accumulator updates treat apart.
enum MoveKind { QUIET, CAPTURE, KING_SIDE, QUEEN_SIDE, EN_PASSANT, PROMOTION, KINDS };

// promotion() carries more than promotions: a king code there marks castling and a pawn code en
// passant, so both are tested before the general case. The mask keeps only the low three bits, so
// one test serves both colours. A capturing promotion counts as PROMOTION, because captured() is
// looked at last.
MoveKind kindOf(Move move) {
    int type = move.promotion() & 7;
    if (move.promotion() != EMPTY && type == KING)
        return move.to() > move.from() ? KING_SIDE : QUEEN_SIDE;
    if (move.promotion() != EMPTY && type == PAWN)
        return EN_PASSANT;
    if (move.promotion() != EMPTY)
        return PROMOTION;
    return move.captured() != EMPTY ? CAPTURE : QUIET;
}

// Random walks from positions rich in castlings, en-passant captures and promotions (of and with
// captures), preferring those moves; the accumulators along the stack, evaluated at some plies
// only (so that updates span several moves), equal a fresh one at every ply, on the way down
// and again on the way back up.
TEST_F(Network, IncrementalAccumulatorsEqualAFreshOneAlongRandomLines) {
    const char* const starts[] = {
        "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PpPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/1P4P1/8/2pP4/5pP1/8/1p4p1/R3K2R b KQkq g3 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "n1n1k2r/PPPP4/8/8/8/8/ppp5/R3K1N1 w Qk - 0 1",
    };
    int promotionsSeen[16] = {};
    int kindsSeen[KINDS] = {};
    // The fixed seed makes each run play the same lines, so a failure reported by round and ply
    // can be repeated.
    uint64_t state = 12345;
    for (int round = 0; round < 40; ++round) {
        clearGameHistory();
        ASSERT_TRUE(setupFromFenRecord(starts[round % 4]));
        resetAccumulators();
        // One list per ply, kept until the way back, because unmakeMove needs the list its move
        // came from. The walk ends after at most 120 plies, well inside the array.
        MoveList played[200];
        int depth = 0;
        for (; depth < 120; ++depth) {
            generateLegalMoves(played[depth]);
            MoveList& legal = played[depth];
            // Mate or stalemate ends the walk here, before the modulo below could divide by zero.
            if (legal.empty())
                break;
            int chosen = static_cast<int>(nextSplitMix(state) % legal.size());
            // Each special move replaces the choice with a chance of one half, and the last to do
            // so wins. With two of them in the list, this loop picks the later half the time and
            // the earlier a quarter of the time; otherwise the first random choice stands.
            for (int i = 0; i < legal.size(); ++i)
                if (kindOf(legal[i]) != QUIET && kindOf(legal[i]) != CAPTURE &&
                    nextSplitMix(state) % 2 == 0)
                    chosen = i;
            // The played move goes first, as unmakeMove takes the list and its index.
            Move move = legal[chosen];
            legal[chosen] = legal[0];
            legal[0] = move;
            ++kindsSeen[kindOf(move)];
            if (kindOf(move) == PROMOTION)
                ++promotionsSeen[move.promotion()];
            makeMove(legal, 0);
            // About one ply in three goes unevaluated. When two in a row are skipped, the next
            // evaluation has three moves to catch up on.
            if (nextSplitMix(state) % 3 != 0) {
                ASSERT_EQ(evaluateNetwork(), evaluateNetworkFromScratch())
                    << "round " << round << " ply " << depth;
            }
        }
        // depth equals the number of moves made, so it is lowered before use: after 57 moves the
        // first take-back uses played[56], while played[57] is the empty list that ended the walk.
        while (depth > 0) {
            unmakeMove(played[--depth], 0);
            ASSERT_EQ(evaluateNetwork(), evaluateNetworkFromScratch())
                << "round " << round << " back to ply " << depth;
        }
    }
    // The comparisons above would also hold if some kind of move never came up, so each kind must
    // have been played at least once.
    for (int kind = 0; kind < KINDS; ++kind)
        EXPECT_GT(kindsSeen[kind], 0) << "move kind " << kind;
    for (int code : {WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, BLACK_QUEEN, BLACK_ROOK,
                     BLACK_BISHOP, BLACK_KNIGHT})
        EXPECT_GT(promotionsSeen[code], 0) << "promotion to code " << code;
}

// A null move keeps the placement: its child finds the accumulator already in place.
TEST_F(Network, NullMoveKeepsTheAccumulator) {
    clearGameHistory();
    ASSERT_TRUE(
        setupFromFenRecord("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    int before = evaluateNetwork();
    // Changes the side to move by hand, in the signature and the board together. Both changes are
    // exclusive-ors, so repeating them below restores the position exactly.
    board.signature ^= sideKey;
    board.sideToMove ^= 1;
    int after = evaluateNetwork();
    EXPECT_EQ(after, evaluateNetworkFromScratch());
    board.sideToMove ^= 1;
    board.signature ^= sideKey;
    EXPECT_EQ(evaluateNetwork(), before);
}

// Every kind of damage is refused with one line, and the network in use stays.
TEST_F(Network, ReaderRefusesEveryKindOfDamage) {
    const std::vector<unsigned char> good = readBytes(NETWORK_FILE);
    ASSERT_EQ(good.size(), NETWORK_FILE_BYTES);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // only on the bytes passed in.
        void (*damage)(std::vector<unsigned char>& bytes);
        const char* reason;
    } cases[] = {
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }, "is too short"},
        {"headerCut", [](std::vector<unsigned char>& b) { b.resize(20); }, "is too short"},
        {"payloadCut", [](std::vector<unsigned char>& b) { b.pop_back(); }, "is too short"},
        {"extraByte", [](std::vector<unsigned char>& b) { b.push_back(0); }, "is too long"},
        {"magic", [](std::vector<unsigned char>& b) { b[0] = 'X'; }, "is not a Quon network"},
        {"version", [](std::vector<unsigned char>& b) { putWord(b, 4, 2); },
         "has another format version"},
        {"inputs", [](std::vector<unsigned char>& b) { putWord(b, 8, 769); },
         "has other layer sizes"},
        {"hidden", [](std::vector<unsigned char>& b) { putWord(b, 12, 512); },
         "has other layer sizes"},
        {"outputs", [](std::vector<unsigned char>& b) { putWord(b, 16, 2); },
         "has other layer sizes"},
        {"payloadLength", [](std::vector<unsigned char>& b) { putWord(b, 28, 1000); },
         "has other layer sizes"},
        {"weight", [](std::vector<unsigned char>& b) { b[NETWORK_HEADER_BYTES + 999] ^= 1; },
         "is damaged (checksum)"},
        {"checksum", [](std::vector<unsigned char>& b) { b[24] ^= 0x80; }, "is damaged (checksum)"},
    };
    clearGameHistory();
    ASSERT_TRUE(setupFromFenRecord("4k3/pp3ppp/8/3N4/8/8/PPP2PPP/4K3 w - - 0 1"));
    // Taken before the first load attempt, so a refused file that still altered the weights or the
    // checksum shows up in the comparisons after each case.
    const int value = evaluateNetworkFromScratch();
    const uint32_t checksum = networkChecksum;
    const std::string path = testing::TempDir() + "damagedNetwork.nnue";
    for (const Case& c : cases) {
        // Each case starts from the intact bytes, so damage does not add up and the printed reason
        // belongs to this case alone.
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        writeBytes(path, bytes);
        // The capture wraps the load alone and its text is compared whole, so an additional
        // message fails just as a wrong one does.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(loadNetworkFile(path.c_str())) << c.name;
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output,
                  "Error: network file " + path + " " + c.reason + ", the network in use stays\n")
            << c.name;
        EXPECT_EQ(networkChecksum, checksum) << c.name;
        EXPECT_EQ(evaluateNetworkFromScratch(), value) << c.name;
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadNetworkFile("/nonexistent/quon.nnue"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: network file /nonexistent/quon.nnue cannot be opened, the network in use "
              "stays\n");
    // The intact bytes load from the same path, which shows that the refusals came from the damage
    // and not from the path or the writing.
    writeBytes(path, good);
    EXPECT_TRUE(loadNetworkFile(path.c_str()));
    EXPECT_STREQ(networkName, path.c_str());
    EXPECT_TRUE(loadNetworkFile(BUILT_IN_NETWORK_NAME));
    EXPECT_STREQ(networkName, BUILT_IN_NETWORK_NAME);
    EXPECT_TRUE(loadNetworkFile(""));
    EXPECT_EQ(networkChecksum, checksum);
    std::remove(path.c_str());
}

// The file in data/ is the built-in network.
TEST_F(Network, BuiltInNetworkIsTheFileInData) {
    const std::vector<unsigned char> file = readBytes(NETWORK_FILE);
    // Has to stop the test on a mismatch: memcmp reads file.size() bytes from both sides, and a
    // longer file would take it past the end of the array.
    ASSERT_EQ(file.size(), BUILT_IN_NETWORK_BYTES);
    EXPECT_EQ(std::memcmp(file.data(), BUILT_IN_NETWORK, file.size()), 0);
}

} // namespace
