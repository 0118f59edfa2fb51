// Standard algebraic notation: reading SAN and long algebraic words, and writing standard SAN.
#include "notation/sanNotation.h"

#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"

namespace {

// A word longer than this is no move in any notation.
constexpr int LONGEST_MOVE_WORD = 15;

// What a word asks of a move; a file or rank of -1 leaves that coordinate open.
struct SanPattern {
    int type;         // piece type of the moving man (PAWN for pawn moves, EMPTY for any)
    int fromFile;     // 0..7 or -1
    int fromRank;     // 0..7 or -1
    int to;           // destination square
    int promotion;    // promotion type, EMPTY when none is written
    bool capture;     // "x" was written: the move must capture
    int castlingSide; // 0 none, 1 king side, 2 queen side
};

bool isFile(char c) {
    return c >= 'a' && c <= 'h';
}
bool isRank(char c) {
    return c >= '1' && c <= '8';
}

int pieceTypeOfLetter(char letter) {
    switch (letter) {
    case 'N':
        return KNIGHT;
    case 'B':
        return BISHOP;
    case 'R':
        return ROOK;
    case 'Q':
        return QUEEN;
    case 'K':
        return KING;
    default:
        return EMPTY;
    }
}

// Promotion letters may be written in either case ("e8=Q", "e8q").
int promotionTypeOfLetter(char letter) {
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    int type = pieceTypeOfLetter(letter);
    return type == KING ? EMPTY : type;
}

bool isCastlingMove(Move move) {
    return (move.promotion() & 7) == KING && move.captured() == EMPTY && (move.piece() & 7) == KING;
}

// Castling words in letters or digits; 0 when the word is none.
int castlingSideOf(const char* word) {
    if (std::strcmp(word, "O-O") == 0 || std::strcmp(word, "0-0") == 0)
        return 1;
    if (std::strcmp(word, "O-O-O") == 0 || std::strcmp(word, "0-0-0") == 0)
        return 2;
    return 0;
}

// Parses word (annotations already removed); false when it has no form of a move.
bool parsePattern(const char* word, SanPattern& pattern) {
    pattern = {PAWN, -1, -1, -1, EMPTY, false, castlingSideOf(word)};
    if (pattern.castlingSide != 0)
        return true;
    int begin = 0;
    int end = static_cast<int>(std::strlen(word));
    bool hasLetter = pieceTypeOfLetter(word[0]) != EMPTY;
    if (hasLetter) {
        pattern.type = pieceTypeOfLetter(word[0]);
        begin = 1;
    }
    // Promotion at the end: "=Q" or a bare letter after the destination's rank.
    if (pattern.type == PAWN && end - begin >= 3 && isRank(word[end - 2]) &&
        promotionTypeOfLetter(word[end - 1]) != EMPTY) {
        pattern.promotion = promotionTypeOfLetter(word[end - 1]);
        --end;
    } else if (pattern.type == PAWN && end - begin >= 4 && word[end - 2] == '=' &&
               promotionTypeOfLetter(word[end - 1]) != EMPTY) {
        pattern.promotion = promotionTypeOfLetter(word[end - 1]);
        end -= 2;
    }
    if (end - begin < 2 || !isFile(word[end - 2]) || !isRank(word[end - 1]))
        return false;
    pattern.to = (word[end - 2] - 'a') + 8 * (word[end - 1] - '1');
    end -= 2;
    if (end > begin && (word[end - 1] == 'x' || word[end - 1] == '-')) {
        pattern.capture = word[end - 1] == 'x';
        --end;
    }
    // What is left is the origin: nothing, a file, a rank, or a whole square.
    if (end > begin && isFile(word[begin])) {
        pattern.fromFile = word[begin] - 'a';
        ++begin;
    }
    if (end > begin && isRank(word[begin])) {
        pattern.fromRank = word[begin] - '1';
        ++begin;
    }
    if (begin != end)
        return false;
    // A whole origin square names the man without a letter: "g1-f3", "e1-g1".
    if (!hasLetter && pattern.fromFile >= 0 && pattern.fromRank >= 0)
        pattern.type = EMPTY;
    // A promotion is a pawn's move to the last rank and nothing else.
    int lastRank = pattern.to / 8;
    return pattern.promotion == EMPTY || lastRank == 0 || lastRank == 7;
}

bool fits(const SanPattern& pattern, Move move) {
    if (pattern.castlingSide != 0) {
        if (!isCastlingMove(move))
            return false;
        bool kingSide = move.to() % 8 == 6;
        return kingSide == (pattern.castlingSide == 1);
    }
    if ((pattern.type != EMPTY && (move.piece() & 7) != pattern.type) || move.to() != pattern.to)
        return false;
    // The king's two-square step is castling, written as such or with its whole origin square.
    if (isCastlingMove(move) && (pattern.fromFile < 0 || pattern.fromRank < 0))
        return false;
    if (pattern.fromFile >= 0 && move.from() % 8 != pattern.fromFile)
        return false;
    if (pattern.fromRank >= 0 && move.from() / 8 != pattern.fromRank)
        return false;
    if (pattern.capture && move.captured() == EMPTY)
        return false;
    int promotion = move.promotion() & 7;
    bool promotes = move.promotion() != EMPTY && promotion != PAWN && promotion != KING;
    if (!promotes)
        return pattern.promotion == EMPTY;
    return promotion == (pattern.promotion == EMPTY ? QUEEN : pattern.promotion);
}

char fileLetter(int sq) {
    return static_cast<char>('a' + sq % 8);
}
char rankDigit(int sq) {
    return static_cast<char>('1' + sq / 8);
}

// "+" or "#" when the move gives check or mate, else nothing.
const char* checkMark(const MoveList& legal, int index) {
    makeMove(legal, index);
    const char* mark = "";
    if (isInCheck()) {
        MoveList replies;
        generateLegalMoves(replies);
        mark = replies.empty() ? "#" : "+";
    }
    unmakeMove(legal, index);
    return mark;
}

} // namespace

SanReading findSanMove(const MoveList& legal, const char* text, int& index, MoveList& candidates) {
    candidates.clear();
    char word[LONGEST_MOVE_WORD + 1];
    int length = static_cast<int>(std::strlen(text));
    while (length > 0 && std::strchr("+#!?", text[length - 1]) != nullptr)
        --length;
    if (length == 0 || length > LONGEST_MOVE_WORD)
        return SanReading::NOT_A_MOVE;
    std::memcpy(word, text, static_cast<size_t>(length));
    word[length] = '\0';
    SanPattern pattern;
    if (!parsePattern(word, pattern))
        return SanReading::NOT_A_MOVE;
    for (int k = 0; k < legal.size(); ++k) {
        if (!fits(pattern, legal[k]))
            continue;
        if (candidates.empty())
            index = k;
        candidates.push(legal[k]);
    }
    if (candidates.empty())
        return SanReading::NO_MOVE;
    return candidates.size() == 1 ? SanReading::FOUND : SanReading::AMBIGUOUS;
}

void writeStandardSan(const MoveList& legal, int index, char* text) {
    Move move = legal[index];
    const char* mark = checkMark(legal, index);
    if (isCastlingMove(move)) {
        std::snprintf(text, STANDARD_SAN_SIZE, "%s%s", move.to() % 8 == 6 ? "O-O" : "O-O-O", mark);
        return;
    }
    char origin[3] = "";
    int length = 0;
    int type = move.piece() & 7;
    bool capture = move.captured() != EMPTY;
    if (type == PAWN) {
        if (capture)
            origin[length++] = fileLetter(move.from());
    } else {
        // Another man of the same kind that reaches the same square calls for the file, or the
        // rank where the file is shared, or both where each is shared by some other man.
        bool rival = false, sameFile = false, sameRank = false;
        for (int k = 0; k < legal.size(); ++k) {
            Move other = legal[k];
            if (k == index || other.piece() != move.piece() || other.to() != move.to() ||
                other.from() == move.from())
                continue;
            rival = true;
            sameFile = sameFile || other.from() % 8 == move.from() % 8;
            sameRank = sameRank || other.from() / 8 == move.from() / 8;
        }
        if (rival && (!sameFile || sameRank))
            origin[length++] = fileLetter(move.from());
        if (rival && sameFile)
            origin[length++] = rankDigit(move.from());
    }
    origin[length] = '\0';
    char promotion[3] = "";
    int promoted = move.promotion() & 7;
    if (move.promotion() != EMPTY && promoted != PAWN && promoted != KING) {
        promotion[0] = '=';
        promotion[1] = pieceLetters[promoted];
        promotion[2] = '\0';
    }
    char letter[2] = {type == PAWN ? '\0' : pieceLetters[type], '\0'};
    std::snprintf(text, STANDARD_SAN_SIZE, "%s%s%s%c%c%s%s", letter, origin, capture ? "x" : "",
                  fileLetter(move.to()), rankDigit(move.to()), promotion, mark);
}
