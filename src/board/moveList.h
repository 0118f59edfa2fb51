// The packed move and the growable move list that carries moves everywhere: generation, the
// game history, search lines and the book.
#pragma once

#include <cstdint>

// Bits 0-5 from, 6-11 to, 12-15 moving code, 16-19 captured code, 20-23 promotion field
// (promotion code, the pawn's own code for en passant, the king's own code for castling).
// Moves compare on their low 24 bits; bits 24-31 are always 0 in generated moves.
struct Move {
    uint32_t uInt;

    constexpr int from() const { return uInt & 63; }
    constexpr int to() const { return (uInt >> 6) & 63; }
    constexpr int piece() const { return (uInt >> 12) & 15; }
    constexpr int captured() const { return (uInt >> 16) & 15; }
    constexpr int promotion() const { return (uInt >> 20) & 15; }
    constexpr uint32_t low24() const { return uInt & 0xFFFFFF; }
};

constexpr Move makeMoveValue(int from, int to, int piece, int captured, int promotion) {
    return Move{static_cast<uint32_t>(from | (to << 6) | (piece << 12) | (captured << 16) |
                                      (promotion << 20))};
}

constexpr bool sameMove(Move a, Move b) {
    return a.low24() == b.low24();
}

// A growable array of moves. Appending past the capacity doubles it (starting from one
// element); clear keeps the storage, so a list reused node after node stops allocating.
struct MoveList {
    MoveList() = default;
    MoveList(const MoveList& other);
    MoveList& operator=(const MoveList& other);
    MoveList(MoveList&& other) noexcept;
    MoveList& operator=(MoveList&& other) noexcept;
    ~MoveList();

    void push(Move move) {
        if (count == capacity)
            grow();
        moves[count++] = move;
    }
    void pop() { --count; }
    void clear() { count = 0; }
    int size() const { return count; }
    bool empty() const { return count == 0; }
    Move& operator[](int index) { return moves[index]; }
    const Move& operator[](int index) const { return moves[index]; }
    Move& back() { return moves[count - 1]; }
    const Move& back() const { return moves[count - 1]; }
    // Drops the element at index, keeping the order of the others.
    void erase(int index);
    void reserve(int wanted);

  private:
    void grow();

    Move* moves = nullptr;
    int count = 0;
    int capacity = 0;
};
