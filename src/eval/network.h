// The learned evaluation of the Strong profile: the network's layers, its file format, and
// the accumulators that follow the search ply by ply (the state lives in eval/state.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "eval/state.h"

// The file: NETWORK_HEADER_BYTES of header, eight little-endian uint32 words (the magic word,
// the format version, inputs, hidden neurons per side, outputs, the output scale, the payload's
// FNV-1a checksum, the payload's length in bytes), then the payload: the feature weights
// (int16, input-major, NETWORK_HIDDEN per input), the hidden biases (int16), the output weights
// (int16, the side to move's half first) and the output bias (int32).
constexpr uint32_t NETWORK_MAGIC = 0x54454E51; // "QNET"
constexpr uint32_t NETWORK_VERSION = 1;
constexpr int NETWORK_HEADER_WORDS = 8;
constexpr int NETWORK_HEADER_BYTES = 4 * NETWORK_HEADER_WORDS;
constexpr size_t NETWORK_PAYLOAD_BYTES = 2 * (static_cast<size_t>(NETWORK_INPUTS) * NETWORK_HIDDEN +
                                              NETWORK_HIDDEN + 2 * NETWORK_HIDDEN) +
                                         4;
constexpr size_t NETWORK_FILE_BYTES = NETWORK_HEADER_BYTES + NETWORK_PAYLOAD_BYTES;
// The name that stands for the built-in network.
constexpr const char* BUILT_IN_NETWORK_NAME = "<internal>";

// The built-in network's file, compiled into the program from data/ by the build.
extern const unsigned char BUILT_IN_NETWORK[];
extern const size_t BUILT_IN_NETWORK_BYTES;

// Loading
// Puts the built-in network in place (start-up; after initEvalTables).
void initNetwork();
// Loads the network file at path; BUILT_IN_NETWORK_NAME or an empty path is the built-in
// network. False, with one line, when the file is missing, short, damaged or of other sizes;
// the network in use then stays.
bool loadNetworkFile(const char* path);
// loadNetworkFile without the line: false with the reason in message (size bytes, "network
// file ... , the network in use stays"), for dialogues that word their errors themselves.
bool readNetworkFile(const char* path, char* message, int size);
// The same from bytes in memory: nullptr when they make a network, else the reason.
const char* loadNetworkBytes(const unsigned char* bytes, size_t length);
// The built-in network's checksum, read from its header (before any start-up work).
uint32_t builtInNetworkChecksum();
// FNV-1a checksum of bytes, as the file header carries it.
uint32_t networkChecksumOf(const unsigned char* bytes, size_t length);

// Evaluation
// The network's score of the global board in centipawns, positive good for the side to move;
// brings the accumulator of the board's ply up to date from its nearest valid ancestor.
int evaluateNetwork();
// The same from freshly computed accumulators, leaving the stack alone (the tests' reference).
int evaluateNetworkFromScratch();
// Marks every accumulator stale (a new network, a new game).
void resetAccumulators();
