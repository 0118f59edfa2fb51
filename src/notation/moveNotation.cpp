// Coordinate and short algebraic notation of moves, and the printer of move lists.
#include "notation/moveNotation.h"

#include <cstdio>

#include "board/state.h"

namespace {

// Squares count from a1 = 0 along the rank, eight to a rank, so e8 is 4 + 8 * 7 = 60.
constexpr int E1 = 4, C1 = 2, G1 = 6, E8 = 60, C8 = 58, G8 = 62;

// Lower-case promotion letters of the coordinate notation, indexed by piece type.
constexpr char PROMOTION_LETTERS[8] = {' ', 'n', ' ', ' ', ' ', 'b', 'r', 'q'};

char fileLetter(int sq) {
    return static_cast<char>('a' + sq % 8);
}
int rankNumber(int sq) {
    return sq / 8 + 1;
}

// The square named by two characters, or -1.
int squareFromText(const char* text) {
    // The tests run left to right and stop at the first failure, so an empty string is rejected
    // before its second character is read. "e4" passes and gives 4 + 8 * 3 = 28.
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8')
        return -1;
    return (text[0] - 'a') + 8 * (text[1] - '1');
}

// Piece type of a promotion letter, or EMPTY.
int promotionType(char letter) {
    // Only lower-case letters match; a terminating zero falls to the default, so a word without a
    // letter yields EMPTY.
    switch (letter) {
    case 'q':
        return QUEEN;
    case 'r':
        return ROOK;
    case 'b':
        return BISHOP;
    case 'n':
        return KNIGHT;
    default:
        return EMPTY;
    }
}

bool isPromotionCode(int code) {
    // The low three bits hold the type whatever the colour. Pawn and king codes can stand in the
    // promotion field without meaning a promotion, the king code marking castling, so both are
    // refused.
    int type = code & 7;
    return code != EMPTY && type != PAWN && type != KING;
}

// The castling text when move is a king's two-square step from its home square, else nullptr.
const char* castlingText(Move move) {
    // Only the piece and its two squares are tested, so the promotion field plays no part here,
    // unlike in moveToSanText.
    if (move.piece() == WHITE_KING && move.from() == E1) {
        if (move.to() == G1)
            return "O-O";
        if (move.to() == C1)
            return "O-O-O";
    }
    if (move.piece() == BLACK_KING && move.from() == E8) {
        if (move.to() == G8)
            return "O-O";
        if (move.to() == C8)
            return "O-O-O";
    }
    return nullptr;
}

// Castling is settled first, because the general path would print it as a plain king move. Pieces
// get their letter, while a pawn shows only its origin file, and that only on a capture, as in
// exd5.
void printSan(Move move) {
    const char* castling = castlingText(move);
    if (castling) {
        std::fputs(castling, stdout);
        return;
    }
    bool pawn = (move.piece() & 7) == PAWN;
    if (!pawn)
        std::putchar(pieceLetters[move.piece()]);
    if (move.captured() != EMPTY) {
        if (pawn)
            std::putchar(fileLetter(move.from()));
        std::putchar('x');
    }
    std::printf("%c%d", fileLetter(move.to()), rankNumber(move.to()));
    // The king code needs no test here, since castling has already returned above.
    if (move.promotion() != EMPTY && (move.promotion() & 7) != PAWN)
        std::printf("=%c", pieceLetters[move.promotion()]);
}

} // namespace

bool isMoveShaped(const char* text) {
    // Stopping at the first zero keeps a short word from being read past its end, and makes
    // text[4] below at worst the terminator.
    for (int k = 0; k < 4; ++k)
        if (text[k] == 0)
            return false;
    if (squareFromText(text) < 0 || squareFromText(text + 2) < 0)
        return false;
    // text[5] is read only after text[4] proved to be a promotion letter, so it still lies within
    // the string.
    return text[4] == 0 || (promotionType(text[4]) != EMPTY && text[5] == 0);
}

// The index is written only on success; on false the caller's value is unchanged.
bool findMove(const MoveList& list, const char* text, int& index) {
    // Anything behind the squares and the promotion letter makes the word no move at all.
    if (!isMoveShaped(text))
        return false;
    int from = squareFromText(text);
    int to = squareFromText(text + 2);
    int wanted = promotionType(text[4]);
    for (int k = 0; k < list.size(); ++k) {
        Move move = list[k];
        if (move.from() != from || move.to() != to)
            continue;
        bool promotes = isPromotionCode(move.promotion());
        // A letter demands a promotion to that type, so "e2e4q" fails on an ordinary move. Without
        // a letter the first move with these squares is taken, so for "e7e8" the order of the list
        // decides between promotions.
        if (wanted != EMPTY && (!promotes || (move.promotion() & 7) != wanted))
            continue;
        index = k;
        return true;
    }
    return false;
}

void moveToCoordinate(const MoveList& list, int index) {
    Move move = list[index];
    std::printf("%c%d%c%d", fileLetter(move.from()), rankNumber(move.from()), fileLetter(move.to()),
                rankNumber(move.to()));
    // Castling comes out as the king's two squares alone, such as e1g1, because isPromotionCode
    // refuses its king code.
    if (isPromotionCode(move.promotion()))
        std::putchar(PROMOTION_LETTERS[move.promotion() & 7]);
}

void moveToSan(const MoveList& list, int index) {
    printSan(list[index]);
    // The text ends without a newline, so a buffered stdout could otherwise hold it back.
    std::fflush(stdout);
}

// Takes the packed move itself, so no list is needed; unlike the list form it does not flush.
void moveToSan(uint32_t move) {
    printSan(Move{move});
}

// Castling is recognised by the king code in the promotion field here, not by the squares,
// and the king-side move by comparison with the stored castling moves.
void moveToSanText(const MoveList& list, int index, char* text) {
    // The buffer must hold SAN_TEXT_SIZE characters, since every branch passes that bound to
    // snprintf.
    Move move = list[index];
    int to = move.to();
    char toFile = fileLetter(to);
    int toRank = rankNumber(to);
    int promotion = move.promotion();
    if ((move.piece() & 7) == PAWN) {
        bool promotes = promotion != EMPTY && (promotion & 7) != PAWN;
        if (move.captured() == EMPTY) {
            if (promotes)
                std::snprintf(text, SAN_TEXT_SIZE, "%c%d=%c", toFile, toRank,
                              pieceLetters[promotion]);
            else
                std::snprintf(text, SAN_TEXT_SIZE, "%c%d", toFile, toRank);
        } else if (promotes) {
            std::snprintf(text, SAN_TEXT_SIZE, "%cx%c%d=%c", fileLetter(move.from()), toFile,
                          toRank, pieceLetters[promotion]);
        } else {
            std::snprintf(text, SAN_TEXT_SIZE, "%cx%c%d", fileLetter(move.from()), toFile, toRank);
        }
    } else if (promotion != EMPTY && (promotion & 7) == KING) {
        // Only entries 0 and 2 of castleMove count as king-side; every other move with a king code
        // is written as O-O-O.
        bool kingSide =
            move.low24() == castleMove[0].low24() || move.low24() == castleMove[2].low24();
        std::snprintf(text, SAN_TEXT_SIZE, "%s", kingSide ? "O-O" : "O-O-O");
    } else if (move.captured() == EMPTY) {
        std::snprintf(text, SAN_TEXT_SIZE, "%c%c%d", pieceLetters[move.piece()], toFile, toRank);
    } else {
        std::snprintf(text, SAN_TEXT_SIZE, "%cx%c%d", pieceLetters[move.piece()], toFile, toRank);
    }
}

void printMoveList(const MoveList& list, int layout) {
    int n = list.size();
    switch (layout) {
    case 0:
        for (int k = 0; k < n; ++k) {
            std::printf("%d:", k + 1);
            printSan(list[k]);
            std::putchar('\n');
        }
        break;
    case 1:
        for (int k = 0; k < n; k += 2) {
            std::printf("%2d. ", k + 1);
            printSan(list[k]);
            std::putchar(' ');
            // With an odd number of moves the last line holds a single move.
            if (k + 1 < n)
                printSan(list[k + 1]);
            std::putchar('\n');
        }
        break;
    default:
        // Any other layout value puts all moves on one line; an empty list still gives the
        // newline. This is the only layout that flushes.
        for (int k = 0; k < n; ++k) {
            printSan(list[k]);
            std::putchar(' ');
        }
        std::putchar('\n');
        std::fflush(stdout);
        break;
    }
}
