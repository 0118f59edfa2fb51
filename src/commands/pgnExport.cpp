// The game as a standard PGN game: tags, the start position of a set-up game, the moves in
// standard notation with their numbers, and the result.
#include "commands/pgnExport.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "notation/fileOutput.h"
#include "notation/sanNotation.h"
#include "notation/textInput.h"
#include "search/gameEnd.h"

namespace {

// Compared as text with what writeStartFen produces, so its spelling, down to the closing "0 1",
// must match that function's output. An equal record means the SetUp and FEN tags are left out.
const char* const INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Export format: movetext lines stay within this width.
constexpr int PGN_LINE_WIDTH = 79;
// The longest result, "1/2-1/2", takes seven characters and the NUL.
constexpr int RESULT_TEXT_SIZE = 8;
// Squares count 8 * rank + file from a1 = 0, so e8 is 8 * 7 + 4 = 60.
constexpr int E1 = 4, A1 = 0, H1 = 7, E8 = 60, A8 = 56, H8 = 63;

// En passant is marked by a pawn in the move's promotion field; the mask with 7 drops the colour
// bit, so one test serves both sides.
bool isEnPassantCapture(Move move) {
    return move.captured() != EMPTY && (move.promotion() & 7) == PAWN && (move.piece() & 7) == PAWN;
}

// "1-0", "0-1", "1/2-1/2" for a finished game, "*" while it goes on.
void gameResultText(char* text) {
    const char* result = findGameResult();
    if (result == nullptr) {
        std::strcpy(text, "*");
        return;
    }
    // The result is the part before the first space, or the whole text when it has none; a text of
    // eight or more characters is cut to leave room for the NUL.
    size_t length = std::strcspn(result, " ");
    if (length >= RESULT_TEXT_SIZE)
        length = RESULT_TEXT_SIZE - 1;
    std::memcpy(text, result, length);
    text[length] = '\0';
}

void todayText(char* text, int size) {
    std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (local == nullptr || std::strftime(text, static_cast<size_t>(size), "%Y.%m.%d", local) == 0)
        std::snprintf(text, static_cast<size_t>(size), "????.??.??");
}

// Appends a movetext token, starting a new line where the export width would be passed.
void addToken(std::string& text, int& lineLength, const char* token) {
    int width = static_cast<int>(std::strlen(token));
    // The 1 is the separating space: after 70 characters a token of 8 still fits (79), one of 9
    // opens a new line. A token such as "12. Nf3" is added whole, so a number stays with its move.
    if (lineLength > 0 && lineLength + 1 + width > PGN_LINE_WIDTH) {
        text += '\n';
        lineLength = 0;
    } else if (lineLength > 0) {
        text += ' ';
        ++lineLength;
    }
    text += token;
    lineLength += width;
}

// The standard text of every move from the start position on; the board ends where the game
// stands. False when a move is no legal move of its position (the board is still replayed).
bool collectMoveTexts(const MoveList& moves, std::vector<std::string>& texts) {
    bool legalGame = true;
    for (int i = 0; i < moves.size(); ++i) {
        MoveList legal;
        generateLegalMoves(legal);
        char san[STANDARD_SAN_SIZE] = "";
        // The legal moves must come from the position before the move is made. When none of them
        // matches, san stays empty, which is how an illegal move is recognised.
        for (int k = 0; k < legal.size(); ++k)
            if (sameMove(legal[k], moves[i]))
                writeStandardSan(legal, k, san);
        legalGame = legalGame && san[0] != '\0';
        texts.emplace_back(san);
        // Made even after an illegal move, because the caller relies on the replay to bring the
        // board back.
        makeMove(moves, i);
    }
    return legalGame;
}

} // namespace

void writeStartFen(char* text, int enPassantTarget) {
    int length = 0;
    for (int rank = 7; rank >= 0; --rank) {
        int emptyRun = 0;
        for (int file = 0; file < 8; ++file) {
            int code = board.squares[8 * rank + file];
            if (code == EMPTY) {
                ++emptyRun;
                continue;
            }
            // A run of empty squares is written before the man that ends it: a lone white pawn on
            // e4 gives "4P3".
            if (emptyRun > 0)
                text[length++] = static_cast<char>('0' + emptyRun);
            emptyRun = 0;
            char letter = pieceLetters[code & 7];
            if ((code & 7) == PAWN)
                letter = 'P';
            text[length++] = code & BLACK ? static_cast<char>(letter - 'A' + 'a') : letter;
        }
        if (emptyRun > 0)
            text[length++] = static_cast<char>('0' + emptyRun);
        if (rank > 0)
            text[length++] = '/';
    }
    text[length] = '\0';

    char castling[5];
    int rights = 0;
    const int* squares = board.squares;
    // A right needs king and rook at home as well as a clear denial bit, since the bit alone says
    // nothing about where the men stand.
    if (squares[E1] == WHITE_KING && squares[H1] == WHITE_ROOK &&
        !(castlingDenied & DENY_WHITE_KING_SIDE))
        castling[rights++] = 'K';
    if (squares[E1] == WHITE_KING && squares[A1] == WHITE_ROOK &&
        !(castlingDenied & DENY_WHITE_QUEEN_SIDE))
        castling[rights++] = 'Q';
    if (squares[E8] == BLACK_KING && squares[H8] == BLACK_ROOK &&
        !(castlingDenied & DENY_BLACK_KING_SIDE))
        castling[rights++] = 'k';
    if (squares[E8] == BLACK_KING && squares[A8] == BLACK_ROOK &&
        !(castlingDenied & DENY_BLACK_QUEEN_SIDE))
        castling[rights++] = 'q';
    if (rights == 0)
        castling[rights++] = '-';
    castling[rights] = '\0';

    MoveList legal;
    generateLegalMoves(legal);
    int target = -1;
    // The first en-passant capture sets the target; a later one replaces it only when it lands on
    // enPassantTarget. Square 43 then becomes "d6": 43 % 8 = 3 and 43 / 8 = 5.
    for (int k = 0; k < legal.size(); ++k)
        if (isEnPassantCapture(legal[k]) && (target < 0 || legal[k].to() == enPassantTarget))
            target = legal[k].to();
    char enPassant[3] = "-";
    if (target >= 0) {
        enPassant[0] = static_cast<char>('a' + target % 8);
        enPassant[1] = static_cast<char>('1' + target / 8);
        enPassant[2] = '\0';
    }
    // The placement takes at most 71 characters (64 squares, 7 slashes) and this tail at most 14,
    // so the record fits FEN_TEXT_SIZE with its NUL.
    std::snprintf(text + length, static_cast<size_t>(FEN_TEXT_SIZE - length), " %c %s %s 0 1",
                  board.sideToMove == WHITE_SIDE ? 'w' : 'b', castling, enPassant);
}

bool formatPgnGame(std::string& text) {
#ifndef NDEBUG
    const BoardState before = board;
#endif
    MoveList moves;
    for (int i = 0; i < gameHistory.size(); ++i)
        moves.push(Move{gameHistory[i].low24()});
    // Undone from last to first, because a move can be taken back only from the position it led
    // to.
    for (int i = moves.size() - 1; i >= 0; --i)
        unmakeMove(moves, i);

    char fen[FEN_TEXT_SIZE];
    // Taken back to the start, the board has no earlier move to show which pawn just advanced two
    // squares; a game that opens with an en-passant capture reveals it. -1 matches no square.
    writeStartFen(fen, !moves.empty() && isEnPassantCapture(moves[0]) ? moves[0].to() : -1);
    // Read before the replay, which changes the side to move.
    const int startSide = board.sideToMove;
    // Replaying the game restores the board and its history whatever comes of it.
    std::vector<std::string> sanTexts;
    bool legalGame = collectMoveTexts(moves, sanTexts);
    assert(sameBoard(before, board, true));
    if (!legalGame)
        return false;
    char result[RESULT_TEXT_SIZE];
    // Must follow the replay, since the result is judged from the position where the game stands.
    gameResultText(result);

    char date[16];
    todayText(date, sizeof date);
    char tags[256 + FEN_TEXT_SIZE];
    int length = std::snprintf(tags, sizeof tags,
                               "[Event \"Quon game\"]\n[Site \"?\"]\n[Date \"%s\"]\n"
                               "[Round \"-\"]\n[White \"?\"]\n[Black \"?\"]\n[Result \"%s\"]\n",
                               date, result);
    if (std::strcmp(fen, INITIAL_FEN) != 0)
        std::snprintf(tags + length, sizeof tags - length, "[SetUp \"1\"]\n[FEN \"%s\"]\n", fen);
    text = tags;
    text += '\n';

    int lineLength = 0;
    for (int i = 0; i < moves.size(); ++i) {
        char token[STANDARD_SAN_SIZE + 16];
        bool whiteMove = (startSide + i) % 2 == 0;
        // With Black to start, startSide is 1: the first move gets "1..." and White's reply (1 +
        // 1) / 2 + 1 = 2, so "2.".
        int number = 1 + (startSide + i) / 2;
        if (whiteMove)
            std::snprintf(token, sizeof token, "%d. %s", number, sanTexts[i].c_str());
        else if (i == 0)
            std::snprintf(token, sizeof token, "%d... %s", number, sanTexts[i].c_str());
        else
            std::snprintf(token, sizeof token, "%s", sanTexts[i].c_str());
        addToken(text, lineLength, token);
    }
    addToken(text, lineLength, result);
    // Ends the last line and leaves an empty one, so that a game appended later starts apart from
    // this one.
    text += "\n\n";
    return true;
}

void saveCommand(const char* arguments) {
    // One character more than a name may have tells an overlong name from a full one.
    char name[SAVE_NAME_SIZE + 1];
    int length = readWord(arguments, name, SAVE_NAME_SIZE + 1);
    if (length == 0) {
        printErrorLine("Error (save needs a file name)");
        return;
    }
    char message[SAVE_NAME_SIZE + 64];
    if (length >= SAVE_NAME_SIZE) {
        name[SAVE_NAME_SIZE - 1] = '\0';
        std::snprintf(message, sizeof message, "Error (file name too long): %s", name);
        printErrorLine(message);
        return;
    }
    std::string game;
    if (!formatPgnGame(game)) {
        printErrorLine("Error (not saved): a side passed its move, the game is no PGN game");
        return;
    }
    // A save that cannot be written whole leaves the file as it was, so that a full disk never
    // leaves half a game (or an empty file) behind.
    if (appendWhole(name, game.data(), game.size()) != 0) {
        std::snprintf(message, sizeof message, "Error (cannot write file): %s", name);
        printErrorLine(message);
        return;
    }
    std::printf("game saved to %s\n", name);
    std::fflush(stdout);
}
