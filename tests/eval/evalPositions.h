// Positions for the evaluation tests and benchmark: famous games replayed move by move, then
// random legal continuations (captures preferred, so that endgames come up) from those games
// and from a few endgame starts. Everything is fixed by a seed, so every run sees the same set.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/moveList.h"
#include "board/setup.h"
#include "board/state.h"

struct EvalPosition {
    int squares[64];
    int side;
};

// Games in coordinate notation, move by move.
inline const char* const FAMOUS_GAMES[] = {
    // Morphy against the Duke and the Count, Paris 1858.
    "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5 b7b5 "
    "c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8 d1d8",
    // Anderssen against Kieseritzky, London 1851.
    "e2e4 e7e5 f2f4 e5f4 f1c4 d8h4 e1f1 b7b5 c4b5 g8f6 g1f3 h4h6 d2d3 f6h5 f3h4 h6g5 h4f5 c7c6 "
    "g2g4 h5f6 h1g1 c6b5 h2h4 g5g6 h4h5 g6g5 d1f3 f6g8 c1f4 g5f6 b1c3 f8c5 c3d5 f6b2 f4d6 c5g1 "
    "e4e5 b2a1 f1e2 b8a6 f5g7 e8d8 f3f6 g8f6 d6e7",
    // Anderssen against Dufresne, Berlin 1852.
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b2b4 c5b4 c2c3 b4a5 d2d4 e5d4 e1g1 d4d3 d1b3 d8f6 e4e5 f6g6 "
    "f1e1 g8e7 c1a3 b7b5 b3b5 a8b8 b5a4 a5b6 b1d2 c8b7 d2e4 g6f5 c4d3 f5h5 e4f6 g7f6 e5f6 h8g8 "
    "a1d1 h5f3 e1e7 c6e7 a4d7 e8d7 d3f5 d7e8 f5d7 e8f8 a3e7",
};

// Endgame and middlegame starts for the random continuations.
inline const char* const START_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8",
    "r2q1rk1/1b2bppp/p1nppn2/1p6/3NP3/1BN1B3/PPP1QPPP/2KR3R w - - 0 11",
    "8/8/8/4k3/8/8/3K4/2B1N3 w - - 0 1",
    "2k5/8/8/8/8/8/7K/3bn3 b - - 0 1",
    "8/P5k1/8/8/8/8/6K1/8 w - - 0 1",
    "8/2p3k1/8/1P6/8/4K3/5P2/8 w - - 0 1",
    "4k3/pp3ppp/8/8/8/2B5/PP3PPP/4K3 w - - 0 1",
    "5rk1/5ppp/8/8/2b5/8/1R3PPP/6K1 b - - 0 1",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - - 0 1",
    "r3k2r/pppq1ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 9",
    "8/2k5/8/8/8/8/1K6/6BB w - - 0 1",
    "6k1/5ppp/8/8/8/8/q4PPP/1R4K1 w - - 0 1",
    "2r3k1/p4ppp/1p6/8/8/1P6/P4PPP/2R3K1 w - - 0 1",
};

// A small fixed-seed generator, independent of the engine's random stream.
struct PositionRandom {
    uint32_t state = 12345;
    int next(int bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(bound));
    }
};

inline EvalPosition snapshotBoard() {
    EvalPosition position;
    std::memcpy(position.squares, board.squares, sizeof position.squares);
    position.side = board.sideToMove;
    return position;
}

// The index in list of the move written as coordinates (from, to, promotion letter), or -1.
inline int findCoordinateMove(const MoveList& list, const std::string& text) {
    if (text.size() < 4)
        return -1;
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    for (int i = 0; i < list.size(); i++) {
        const Move move = list[i];
        if (move.from() != from || move.to() != to)
            continue;
        const int promotion = move.promotion() & 7;
        const bool promotes =
            promotion == KNIGHT || promotion == BISHOP || promotion == ROOK || promotion == QUEEN;
        if (promotes && (text.size() < 5 || pieceLetters[promotion] != std::toupper(text[4])))
            continue;
        return i;
    }
    return -1;
}

// Plays the game from the initial position, appending the position after every move; false
// when a move is not legal.
inline bool replayGame(const char* moves, std::vector<EvalPosition>& out) {
    newGame();
    out.push_back(snapshotBoard());
    std::string text = moves;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        MoveList legal;
        generateLegalMoves(legal);
        const int index = findCoordinateMove(legal, word);
        if (index < 0)
            return false;
        makeMove(legal, index);
        out.push_back(snapshotBoard());
    }
    return true;
}

// Random legal moves from the current board for up to plies moves, a capture two times in
// three when there is one; appends each position reached.
inline void playRandomly(int plies, PositionRandom& random, std::vector<EvalPosition>& out) {
    for (int ply = 0; ply < plies; ply++) {
        MoveList legal;
        generateLegalMoves(legal);
        if (legal.empty())
            return;
        MoveList captures;
        for (int i = 0; i < legal.size(); i++)
            if (legal[i].captured() != EMPTY)
                captures.push(legal[i]);
        const MoveList& pool = (!captures.empty() && random.next(3) != 0) ? captures : legal;
        makeMove(pool, random.next(pool.size()));
        out.push_back(snapshotBoard());
    }
}

// The whole set: the famous games, random continuations from their positions every ten moves,
// and random games from each start.
inline std::vector<EvalPosition> buildEvalPositions() {
    std::vector<EvalPosition> positions;
    PositionRandom random;
    for (const char* game : FAMOUS_GAMES) {
        std::vector<EvalPosition> played;
        replayGame(game, played);
        positions.insert(positions.end(), played.begin(), played.end());
        for (size_t i = 10; i < played.size(); i += 10) {
            clearGameHistory();
            board.sideToMove = static_cast<uint8_t>(played[i].side);
            setupFromSquares(played[i].squares);
            playRandomly(40, random, positions);
        }
    }
    for (const char* fen : START_FENS) {
        newGame();
        setupFromFenRecord(fen);
        clearGameHistory();
        positions.push_back(snapshotBoard());
        playRandomly(60, random, positions);
    }
    return positions;
}

// Sets the board to a position from scratch (castled flags from the king squares).
inline void setupPosition(const EvalPosition& position) {
    board.sideToMove = static_cast<uint8_t>(position.side);
    setupFromSquares(position.squares);
}

// Sets the board to the colour mirror: ranks flipped, colours swapped, same side to move.
inline void setupMirror(const EvalPosition& position) {
    int mirrored[64];
    for (int sq = 0; sq < 64; sq++) {
        const int code = position.squares[sq];
        mirrored[sq ^ 56] = code == EMPTY ? EMPTY : code ^ BLACK;
    }
    board.sideToMove = static_cast<uint8_t>(position.side);
    setupFromSquares(mirrored);
}
