// The setup dialogue: reads words straight from standard input, edits board.squares rank by
// rank, and leaves only for a plausible position (or at the end of input).
#include "commands/setupMode.h"

#include <cstdio>
#include <cstring>

#include "board/bitboard.h"
#include "board/setup.h"
#include "board/state.h"
#include "notation/textBoard.h"
#include "notation/textInput.h"
#include "search/moveOrder.h"

namespace {

// Setup words are short; a longer word is cut, which can only turn it into no command.
constexpr int SETUP_WORD_SIZE = 64;
constexpr int MAX_MEN_PER_SIDE = 15;
constexpr const char* BAD_RANK_MESSAGE = "rank needs a number from 1 to 8";

const char* const SETUP_HELP[] = {
    "\nsetup help:",
    "black            : BLACK to move",
    "clear            : clear the board",
    "d                : display board ",
    "exit             : exit setup ",
    "new              : new game",
    "r                : rotate board ",
    "rank n pppppppp  : setup rank n (n=1-8), followed by 8 characters",
    "                   characters can be any of: .PRNBQKprnbqk",
    "                   . = empty field, white pieces are upper case",
    "white            : WHITE to move",
};

// Piece code of a pattern character; -1 for a character that leaves its square alone.
int codeOfCharacter(char c) {
    if (c == '.')
        return EMPTY;
    const int code = codeOfLetter(c);
    return code == EMPTY ? -1 : code;
}

void printPrompt() {
    std::printf(board.sideToMove == 0 ? "wt> setup> " : "bl> setup> ");
    std::fflush(stdout);
}

void printHelp() {
    for (const char* line : SETUP_HELP)
        std::printf("%s\n", line);
    std::fflush(stdout);
}

void giveMoveTo(int side) {
    if (board.sideToMove != side) {
        board.sideToMove = static_cast<uint8_t>(side);
        board.signature ^= sideKey;
    }
}

void clearBoard() {
    for (int& code : board.squares)
        code = EMPTY;
    setupFromSquares(board.squares);
}

// "rank n pppppppp". False when input ended inside the command.
bool rankCommand() {
    int rank = 0;
    if (!readStreamNumber(stdin, rank)) {
        if (std::feof(stdin))
            return false;
        // The word that is no number stays in the input and is read as the next setup word.
        printErrorLine(BAD_RANK_MESSAGE);
        return true;
    }
    char pattern[SETUP_WORD_SIZE];
    if (!readStreamWord(stdin, pattern, SETUP_WORD_SIZE))
        return false;
    if (rank < 1 || rank > 8) {
        printErrorLine(BAD_RANK_MESSAGE);
        return true;
    }
    setRank(rank, pattern);
    return true;
}

// A position that passed the tests starts a fresh game from its men alone: no history, no
// castling or en-passant rights carried over from an earlier FEN set-up.
void acceptPosition() {
    clearGameHistory();
    castlingDenied = 0;
    setupEnPassantSquare = EN_PASSANT_ANY;
    clearMoveOrdering();
}

} // namespace

void setRank(int rank, const char* pattern) {
    for (int k = 0; k < 8 && pattern[k] != '\0'; ++k) {
        const int code = codeOfCharacter(pattern[k]);
        if (code >= 0)
            board.squares[squareOf[k + 1][rank]] = code;
    }
    setupFromSquares(board.squares);
}

const char* setupProblem() {
    const int whiteMen = bitCnt(board.whitePawns | board.whiteQueens | board.whiteRooks |
                                board.whiteBishops | board.whiteKnights);
    const int blackMen = bitCnt(board.blackPawns | board.blackQueens | board.blackRooks |
                                board.blackBishops | board.blackKnights);
    if (bitCnt(board.whiteKing) == 0)
        return "No white king found";
    if (bitCnt(board.whiteKing) > 1)
        return "More than 1 white king found";
    if (bitCnt(board.blackKing) == 0)
        return "No black king found";
    if (bitCnt(board.blackKing) > 1)
        return "More than 1 black king found";
    if (bitCnt(board.whitePawns) > 8)
        return "Too many white pawns";
    if (bitCnt(board.blackPawns) > 8)
        return "Too many black pawns";
    if (whiteMen > MAX_MEN_PER_SIDE)
        return "Too many white pieces";
    if (blackMen > MAX_MEN_PER_SIDE)
        return "Too many black pieces";
    if (board.whitePawns & rankMask[1])
        return "There is a white pawn on the 1st rank";
    if (board.whitePawns & rankMask[8])
        return "There is a white pawn on the 8th rank";
    if (board.blackPawns & rankMask[1])
        return "There is a black pawn on the 1st rank";
    if (board.blackPawns & rankMask[8])
        return "There is a black pawn on the 8th rank";
    if (!isPlausiblePosition())
        return "The side not to move is in check";
    return nullptr;
}

void setupMode() {
    printPrompt();
    std::printf("\"help\" displays a list of setup commands.\n");
    char word[SETUP_WORD_SIZE];
    for (;;) {
        displayBoard();
        printPrompt();
        // At the end of input nobody can type "exit"; the input loop then ends the program.
        if (!readStreamWord(stdin, word, SETUP_WORD_SIZE))
            return;
        if (std::strcmp(word, "help") == 0) {
            printHelp();
        } else if (std::strcmp(word, "black") == 0) {
            giveMoveTo(1);
        } else if (std::strcmp(word, "white") == 0) {
            giveMoveTo(0);
        } else if (std::strcmp(word, "clear") == 0) {
            clearBoard();
        } else if (std::strcmp(word, "new") == 0) {
            newGame();
        } else if (std::strcmp(word, "r") == 0) {
            board.boardRotated = 1 - board.boardRotated;
        } else if (std::strcmp(word, "rank") == 0) {
            if (!rankCommand())
                return;
        } else if (std::strcmp(word, "exit") == 0) {
            const char* problem = setupProblem();
            if (problem == nullptr) {
                acceptPosition();
                return;
            }
            printErrorLine(problem);
        }
    }
}
