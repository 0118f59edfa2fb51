// The PGN reader: tag pairs, move numbers, comments, variations and results around the move
// tokens, each token matched against renderings of the generated moves. Changes the board.
#include "book/pgnReader.h"

#include <cctype>
#include <cstring>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "book/state.h"
#include "notation/moveNotation.h"
#include "notation/textBoard.h"
#include "notation/textInput.h"

namespace {

// One below the first real code, so that code + 1 is a valid index into RESULT_TEXT even when a
// game has no Result tag.
constexpr int NO_RESULT = -1;
// Games between the progress lines of a long creation (a multiple of the checkpoint's 10000).
constexpr int PROGRESS_GAMES = 100000;
// Indexed by result code + 1: code -1 gives the first text, 0 "white wins", 1 "draw", 2 "black
// wins" and 3 "unfinished game".
const char* const RESULT_TEXT[] = {"no result found", "white wins", "draw", "black wins",
                                   "unfinished game"};

// Tells readPgn whether to go round its loop again or to leave it. NEXT_GAME may also be returned
// with nothing left to read; the loop's own end-of-file test then stops it.
enum class SectionEnd { NEXT_GAME, END_OF_FILE };

bool isBlank(int c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Squares count from a1 = 0 along the ranks, with the file in the low three bits: 28 gives 28 & 7
// = 4, so 'e', and 28 >> 3 = 3, so rank 4.
char fileLetter(int sq) {
    return static_cast<char>('a' + (sq & 7));
}
int rankNumber(int sq) {
    return (sq >> 3) + 1;
}

// Callers pass the complement to MoveGenerator, so that no generated move lands on a man of the
// same side.
BitBoard ownMen(int side) {
    return side == WHITE_SIDE ? board.whitePieces : board.blackPieces;
}
BitBoard kingOf(int side) {
    return side == WHITE_SIDE ? board.whiteKing : board.blackKing;
}

void skipToLineEnd(FILE* file) {
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') {
    }
}

// A brace comment ends at the first closing brace, whatever it holds.
void skipBraceComment(FILE* file) {
    int c;
    while ((c = std::getc(file)) != EOF && c != '}') {
    }
}

// The opening parenthesis has been read; nested variations and comments inside are skipped
// whole, so a parenthesis inside a comment does not end the variation.
void skipVariation(FILE* file) {
    int depth = 1;
    int c;
    // The depth is tested before the read, so nothing beyond the closing parenthesis is consumed.
    // "(a (b) c)" takes depth through 1, 2, 1, 0.
    while (depth > 0 && (c = std::getc(file)) != EOF) {
        if (c == '(')
            depth++;
        else if (c == ')')
            depth--;
        else if (c == '{')
            skipBraceComment(file);
        else if (c == ';')
            skipToLineEnd(file);
    }
}

// Skips a comment, variation or annotation glyph that c opens; false when c opens none.
bool skipCommentary(FILE* file, int c) {
    switch (c) {
    case '{':
        skipBraceComment(file);
        return true;
    case '(':
        skipVariation(file);
        return true;
    case ';':
        skipToLineEnd(file);
        return true;
    case '$':
        // The first character after the digits belongs to the game text and is pushed back: from
        // "$14 Nf3" the blank stays unread.
        while ((c = std::getc(file)) != EOF && std::isdigit(c)) {
        }
        if (c != EOF)
            std::ungetc(c, file);
        return true;
    default:
        return false;
    }
}

// Up to the next tag's "[" outside commentary (left unread) or the end of the file.
void skipToNextGame(FILE* file) {
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '[') {
            std::ungetc(c, file);
            return;
        }
        // Swallowing whole comments here keeps a bracket inside one, as in "{[%clk 0:10]}", from
        // being taken for the next game's first tag.
        skipCommentary(file, c);
    }
}

bool atEndOfFile(FILE* file) {
    // Peeks by reading one character and pushing it back, so the stream is unchanged when there is
    // more to read.
    const int c = std::getc(file);
    if (c == EOF)
        return true;
    std::ungetc(c, file);
    return false;
}

// The text of a tag pair up to its "]"; an overlong text keeps its first characters.
void readTagText(FILE* file, char* text) {
    // Characters beyond the limit are still read, only not stored, so the stream stands just after
    // the "]" however long the tag is. length stops at 255, which leaves room for the NUL.
    int length = 0;
    int c;
    while ((c = std::getc(file)) != EOF && c != ']')
        if (length < PGN_TEXT_SIZE - 1)
            text[length++] = static_cast<char>(c);
    text[length] = '\0';
}

// Returns the code passed in when the tag is not a Result tag or holds no known result, so tags
// read later do not erase a result already found. Searching for substrings steps over the blank
// and quotes: Result "0-1" gives 2.
int resultOfTag(const char* text, int code) {
    if (std::strncmp(text, "Result", 6) != 0)
        return code;
    const char* rest = text + 6;
    if (std::strstr(rest, "1-0"))
        return 0;
    if (std::strstr(rest, "1/2-1/2"))
        return 1;
    if (std::strstr(rest, "0-1"))
        return 2;
    if (std::strchr(rest, '*'))
        return 3;
    return code;
}

int readTagSection(FILE* file, bool checkOnly) {
    int code = NO_RESULT;
    char text[PGN_TEXT_SIZE];
    int c;
    while ((c = std::getc(file)) != EOF) {
        // "$" and "(" are excluded because they belong to the move text: they end the tag section
        // and are left unread for readMoveSection, while brace and semicolon comments between tags
        // are skipped.
        if (isBlank(c) || (c != '$' && c != '(' && skipCommentary(file, c)))
            continue;
        if (c != '[') {
            std::ungetc(c, file);
            break;
        }
        readTagText(file, text);
        code = resultOfTag(text, code);
        if (checkOnly)
            std::printf("%s\n", text);
    }
    if (checkOnly)
        std::printf("%s\n\n", RESULT_TEXT[code + 1]);
    return code;
}

// A token runs to white space or to the start of commentary, which is left unread.
void readToken(FILE* file, int first, char* token) {
    // The first character comes from the caller, which has already consumed it. "Nf3{good}" gives
    // "Nf3" with the brace left for skipCommentary; characters past the 255th are read but
    // dropped.
    int length = 0;
    token[length++] = static_cast<char>(first);
    int c;
    while ((c = std::getc(file)) != EOF && !isBlank(c)) {
        if (c == '{' || c == '(' || c == ';' || c == '$') {
            std::ungetc(c, file);
            break;
        }
        if (length < PGN_TEXT_SIZE - 1)
            token[length++] = static_cast<char>(c);
    }
    token[length] = '\0';
}

// side is the side making the move, so a game White won contributes only White's moves under
// WINS_ONLY. Games with code -1 or 3 pass only under ALL_MOVES.
bool passesResultFilter(int type, int code, int side) {
    switch (type) {
    case WINS_ONLY:
        return side == WHITE_SIDE ? code == 0 : code == 2;
    case WINS_AND_DRAWS:
        return side == WHITE_SIDE ? (code == 0 || code == 1) : (code == 1 || code == 2);
    case ALL_MOVES:
        return true;
    default:
        return false;
    }
}

// Plays the move, asks whether the opponent now attacks the mover's king, and takes the move back,
// so the board is as before on return. The move must belong to the side to move.
bool isLegalMove(const MoveList& moves, int index) {
    const int side = board.sideToMove;
    makeMove(moves, index);
    const bool legal = !isAttacked(side ^ 1, kingOf(side));
    unmakeMove(moves, index);
    return legal;
}

// "+" or "#" when the move gives check or mate, else nothing.
const char* checkMark(const MoveList& moves, int index) {
    const int side = board.sideToMove;
    const char* mark = "";
    makeMove(moves, index);
    if (isAttacked(side, kingOf(side ^ 1))) {
        // Mate is assumed until one legal reply is found. The replies have to be generated and
        // tested while the move is still on the board, hence the late unmakeMove.
        mark = "#";
        MoveList replies;
        MoveGenerator(side ^ 1, ~ownMen(side ^ 1), replies);
        for (int k = 0; k < replies.size(); k++)
            if (isLegalMove(replies, k)) {
                mark = "+";
                break;
            }
    }
    unmakeMove(moves, index);
    return mark;
}

// to needs room for the whole of from, since nothing may be dropped.
void removeChars(const char* from, const char* drop, char* to) {
    for (; *from; from++)
        if (!std::strchr(drop, *from))
            *to++ = *from;
    *to = '\0';
}

// The candidate strings made from the renderings O and V, compared in their fixed order.
bool candidatesMatch(const char* o, const MoveList& moves, int index, const char* token) {
    // A rendering takes up to 31 characters; the extra byte makes room for the "+" appended below
    // as well as the NUL.
    char text[CANDIDATE_SIZE + 1];
    const bool plus = std::strchr(o, '+') != nullptr;
    const bool promotes = std::strchr(o, '=') != nullptr;
    const bool mate = std::strchr(o, '#') != nullptr;
    const size_t length = std::strlen(o);
    if (std::strcmp(o, token) == 0)
        return true;
    // Accepts a token that leaves out the check sign: for "Nf3+" the first 3 characters are
    // compared and the token must end there. The comparison comes first, so token[length - 1] is
    // read only when the token is long enough.
    if (plus && std::strncmp(o, token, length - 1) == 0 && token[length - 1] == '\0')
        return true;
    // The reverse case: the token claims a check that the rendering does not have, such as "e4+"
    // against "e4".
    if (!plus) {
        std::snprintf(text, sizeof text, "%s+", o);
        if (std::strcmp(text, token) == 0)
            return true;
    }
    // Promotions are also written without the equals sign: "e8=Q+" is tried as "e8Q+" and then as
    // "e8Q".
    if (promotes) {
        removeChars(o, "=", text);
        if (std::strcmp(text, token) == 0)
            return true;
        if (plus) {
            removeChars(o, "=+", text);
            if (std::strcmp(text, token) == 0)
                return true;
        }
    }
    // A mating move may be marked as a mere check, so "Qh5#" is also tried as "Qh5+".
    if (mate) {
        std::snprintf(text, sizeof text, "%s", o);
        *std::strchr(text, '#') = '+';
        if (std::strcmp(text, token) == 0)
            return true;
    }
    // Some files disambiguate against a piece that is pinned. With knights on g1 and c3, the
    // latter pinned, variant 0 gives "Ne2" but variant 1 gives "Nge2".
    matchSan(moves, index, 1, text);
    if (std::strcmp(text, token) == 0)
        return true;
    if (mate) {
        removeChars(o, "#", text);
        if (std::strcmp(text, token) == 0)
            return true;
    }
    return false;
}

// Every candidate of a pawn move starts with its from-file, of a castling move with "O-O",
// of any other move with its piece letter, and all others hold the destination square: a
// move failing this cannot match, which saves rendering it.
bool mayMatch(Move move, const char* token) {
    const int type = move.piece() & 7;
    // Castling is a king move whose promotion field holds a king. The three-character prefix lets
    // both "O-O" and "O-O-O" through; the full comparison tells them apart later.
    if (type == KING && (move.promotion() & 7) == KING)
        return std::strncmp(token, "O-O", 3) == 0;
    const char lead = type == PAWN ? fileLetter(move.from()) : pieceLetters[move.piece()];
    if (token[0] != lead)
        return false;
    const char square[3] = {fileLetter(move.to()), static_cast<char>('0' + rankNumber(move.to())),
                            '\0'};
    return std::strstr(token, square) != nullptr;
}

void reportUnmatched(const MoveList& moves, const char* token, bool checkOnly, FILE* file) {
    std::printf("No matching move found: %s\n", token);
    displayBoard();
    printMoveList(moves, 2);
    char text[CANDIDATE_SIZE];
    for (int k = 0; k < moves.size(); k++) {
        matchSan(moves, k, 0, text);
        std::printf("  quon's move = %s\n", text);
    }
    if (checkOnly) {
        std::printf("enter n to continue...");
        std::fflush(stdout);
        char word[PGN_TEXT_SIZE];
        readStreamWord(stdin, word, sizeof word);
    }
    // The rest of the game cannot be replayed once a move is unknown, so it is skipped and the
    // board reset. Pairs already collected from this game stay in the collection.
    skipToNextGame(file);
    std::printf("\n\n");
    newGame();
}

SectionEnd readMoveSection(FILE* file, bool checkOnly, std::vector<PositionMove>& collection,
                           int depth, int type, int code) {
    // Counts half-moves, so a depth of 10 collects up to five moves of each side. Moves beyond the
    // depth are still matched and played.
    int ply = 0;
    char token[PGN_TEXT_SIZE];
    MoveList moves;
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (isBlank(c) || skipCommentary(file, c))
            continue;
        if (c == '[') {
            std::ungetc(c, file);
            return SectionEnd::NEXT_GAME;
        }
        if (c == '*') {
            skipToNextGame(file);
            return SectionEnd::NEXT_GAME;
        }
        if (std::isdigit(c)) {
            // The second character separates move numbers from results: "1." is a number, "12." is
            // read on to its dot, while "1-0", "0-1" and "1/2-1/2" end the game. Further dots, as
            // in "1...", fall to the isalpha test below.
            const int second = std::getc(file);
            if (second == EOF)
                return SectionEnd::END_OF_FILE;
            if (std::isdigit(second)) {
                while ((c = std::getc(file)) != EOF && c != '.') {
                }
            } else if (second != '.') {
                skipToNextGame(file);
                return SectionEnd::NEXT_GAME;
            }
            continue;
        }
        if (!std::isalpha(c))
            continue;
        readToken(file, c, token);
        const int side = board.sideToMove;
        MoveGenerator(side, ~ownMen(side), moves);
        const int index = findPgnMove(moves, token);
        if (index < 0) {
            reportUnmatched(moves, token, checkOnly, file);
            return SectionEnd::NEXT_GAME;
        }
        // Must come before makeMove: the pair needs the signature of the position in which the
        // move was chosen.
        if (!checkOnly && ply < depth && passesResultFilter(type, code, side))
            collection.push_back({board.signature, Move{moves[index].low24()}});
        makeMove(moves, index);
        ply++;
        movesRead++;
    }
    return SectionEnd::END_OF_FILE;
}

} // namespace

void matchSan(const MoveList& moves, int index, int variant, char* text) {
    const Move move = moves[index];
    // The king-capture test comes first, so such a move is never played on the board. "illg" is a
    // marker that findPgnMove checks for, not a rendering to compare.
    if ((move.captured() & 7) == KING || !isLegalMove(moves, index)) {
        std::snprintf(text, CANDIDATE_SIZE, "illg");
        return;
    }
    const int from = move.from();
    const int to = move.to();
    const int type = move.piece() & 7;
    const bool capture = move.captured() != EMPTY;
    const char letter = pieceLetters[move.piece()];
    if (type == PAWN && capture) {
        // No pawn can stand on a last rank, so a move that takes a pawn is not a promotion even if
        // its promotion field is filled, and it gets no "=" part.
        if (move.promotion() != EMPTY && (move.captured() & 7) != PAWN)
            std::snprintf(text, CANDIDATE_SIZE, "%cx%c%d=%c", fileLetter(from), fileLetter(to),
                          rankNumber(to), pieceLetters[move.promotion()]);
        else
            std::snprintf(text, CANDIDATE_SIZE, "%cx%c%d", fileLetter(from), fileLetter(to),
                          rankNumber(to));
    } else {
        if (type == PAWN && move.promotion() != EMPTY)
            std::snprintf(text, CANDIDATE_SIZE, "%c%d=%c", fileLetter(to), rankNumber(to),
                          pieceLetters[move.promotion()]);
        else if (type == PAWN)
            std::snprintf(text, CANDIDATE_SIZE, "%c%d", fileLetter(to), rankNumber(to));
        else if (type == KING && (move.promotion() & 7) == KING)
            std::snprintf(text, CANDIDATE_SIZE, "%s",
                          move.low24() == castleMove[0].low24() ||
                                  move.low24() == castleMove[2].low24()
                              ? "O-O"
                              : "O-O-O");
        else
            std::snprintf(text, CANDIDATE_SIZE, capture ? "%cx%c%d" : "%c%c%d", letter,
                          fileLetter(to), rankNumber(to));
        int twin = -1;
        for (int k = 0; k < moves.size(); k++) {
            const Move other = moves[k];
            // A twin is another man of the same kind and colour going to the same square with the
            // same promotion field.
            if (k == index || other.piece() != move.piece() || other.to() != to ||
                other.promotion() != move.promotion())
                continue;
            // Without a break the last twin wins; the other variant stops at its first legal one.
            if (variant == 1)
                twin = k;
            else if (isLegalMove(moves, k)) {
                twin = k;
                break;
            }
        }
        if (twin >= 0) {
            // The origin's file tells the two apart unless they share it, when the rank is used:
            // rooks on a1 and a5 going to a3 give "R1a3", knights on b1 and f3 going to d2 give
            // "Nbd2".
            const bool sameFile = (moves[twin].from() & 7) == (from & 7);
            if (sameFile)
                std::snprintf(text, CANDIDATE_SIZE, capture ? "%c%dx%c%d" : "%c%d%c%d", letter,
                              rankNumber(from), fileLetter(to), rankNumber(to));
            else
                std::snprintf(text, CANDIDATE_SIZE, capture ? "%c%cx%c%d" : "%c%c%c%d", letter,
                              fileLetter(from), fileLetter(to), rankNumber(to));
        }
    }
    // Appended last because the twin step rewrites the whole text.
    std::strncat(text, checkMark(moves, index), CANDIDATE_SIZE - std::strlen(text) - 1);
}

int findPgnMove(const MoveList& moves, const char* token) {
    char rendering[CANDIDATE_SIZE];
    for (int k = 0; k < moves.size(); k++) {
        // The cheap test runs first because matchSan makes and unmakes moves for each rendering.
        if (!mayMatch(moves[k], token))
            continue;
        matchSan(moves, k, 0, rendering);
        if (std::strcmp(rendering, "illg") != 0 && candidatesMatch(rendering, moves, k, token))
            return k;
    }
    return -1;
}

bool readPgn(FILE* file, bool checkOnly, std::vector<PositionMove>& collection, int depth, int type,
             PgnCheckpoint checkpoint) {
    gamesFound = 0;
    movesRead = 0;
    while (!atEndOfFile(file)) {
        newGame();
        gamesFound++;
        if (checkOnly) {
            std::printf("Game #%d\n", gamesFound);
        } else {
            // The current game is already counted but not yet read, so the checkpoint at game
            // 10000 receives the moves of games up to 9999.
            if (gamesFound % 10000 == 0) {
                std::printf("\ngamesFound=%d\n", gamesFound);
                if (!checkpoint(collection))
                    return false;
                if (gamesFound % PROGRESS_GAMES == 0)
                    std::printf("progress: %d games\n", gamesFound);
            }
            std::printf(".");
            std::fflush(stdout);
        }
        // The tags have to be read before the moves, both for their place in the stream and
        // because the result decides which moves are collected.
        const int code = readTagSection(file, checkOnly);
        if (readMoveSection(file, checkOnly, collection, depth, type, code) ==
            SectionEnd::END_OF_FILE)
            break;
    }
    // Hands over what was collected since the last periodic checkpoint, and runs even when the
    // file held no games. Check mode never reaches a checkpoint call.
    if (!checkOnly)
        return checkpoint(collection);
    return true;
}
