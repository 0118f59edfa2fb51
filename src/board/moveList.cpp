// The growable move list: copying, growth and the removal of one move.
#include "board/moveList.h"

#include <algorithm>
#include <cstdlib>
#include <new>

MoveList::MoveList(const MoveList& other) {
    // The members start as null and zero, so reserve allocates exactly other.count elements, not
    // the other list's capacity.
    reserve(other.count);
    std::copy(other.moves, other.moves + other.count, moves);
    count = other.count;
}

MoveList& MoveList::operator=(const MoveList& other) {
    if (this != &other) {
        reserve(other.count);
        std::copy(other.moves, other.moves + other.count, moves);
        count = other.count;
    }
    return *this;
}

MoveList::MoveList(MoveList&& other) noexcept
    : moves(other.moves), count(other.count), capacity(other.capacity) {
    // The emptied source can still be destroyed or pushed to, as deleting null does nothing and
    // zero capacity makes push allocate.
    other.moves = nullptr;
    other.count = other.capacity = 0;
}

MoveList& MoveList::operator=(MoveList&& other) noexcept {
    if (this != &other) {
        delete[] moves;
        moves = other.moves;
        count = other.count;
        capacity = other.capacity;
        other.moves = nullptr;
        other.count = other.capacity = 0;
    }
    return *this;
}

MoveList::~MoveList() {
    delete[] moves;
}

void MoveList::erase(int index) {
    // The ranges overlap, which std::copy allows because the destination begins before the source.
    std::copy(moves + index + 1, moves + count, moves + index);
    --count;
}

void MoveList::reserve(int wanted) {
    if (wanted <= capacity)
        return;
    // Allocating before freeing leaves the list intact if new throws.
    Move* larger = new Move[wanted];
    std::copy(moves, moves + count, larger);
    delete[] moves;
    moves = larger;
    capacity = wanted;
}

void MoveList::grow() {
    // Doubling zero would stay zero, hence the first step to 1, then 2, 4, 8.
    reserve(capacity == 0 ? 1 : capacity * 2);
}
