// The console and shared commands, the user's move, and the engine's moves at the console.
#include "commands/console.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "book/bookMenu.h"
#include "book/state.h"
#include "commands/diagnostics.h"
#include "commands/state.h"
#include "commands/xboard.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "notation/sanNotation.h"
#include "notation/textBoard.h"
#include "notation/textInput.h"
#include "search/clock.h"
#include "search/gameEnd.h"
#include "search/iterate.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/state.h"

namespace {

const char* const HELP_TEXT[] = {
    "help:",
    "attacks             : display attacks bitboard: attacks from the opposing side",
    "bench filename      : read & analyze all positions in filename, using current",
    "                      search settings, write results in bench.txt",
    "book                : manage opening book",
    "black               : BLACK to move",
    "cc                  : play computer-to-computer ",
    "d                   : display board ",
    "db                  : display bitmap ... ",
    "depth n             : change the search depth",
    "dh                  : toggles on/of: show transposition tables statistics",
    "ds                  : toggles on/of: display hash signatures ",
    "easy                : switch off pondering",
    "exit                : exit program ",
    "game                : show game moves ",
    "go                  : computer next move ",
    "hard                : switch on pondering",
    "hashclear           : clears the transposition tables",
    "hashlookup          : lookup current position in the table",
    "hashsize mb         : sets the transposition table size, in MB (clears current",
    "                      table)",
    "hint                : show hint",
    "move e2e4, or Nf3   : enter a move (coordinates or standard notation)",
    "moves               : show all legal moves",
    "new                 : start new game",
    "ponder              : start pondering",
    "quit                : exit program ",
    "r                   : rotate board ",
    "readfen filename #  : reads #-th FEN position from filename",
    "resignthreshold -n  : computer resigns when the score is less than n",
    "                      negative score in centipawns",
    "setup               : setup board ... ",
    "speedtest           : benchmark a number of key functions",
    "time s              : time per move in seconds",
    "undo                : take back last move",
    "white               : WHITE to move",
    "xboard              : switch to xboard mode",
    "save filename       : append the game to filename in PGN",
    "elo n [seed]        : playing strength 800..1800 (1800: full), seed of its choices",
    "profile name        : search profile: Default or Strong",
    "uci                 : switch to the UCI dialogue",
};

constexpr int MIN_DEPTH = 1;
constexpr int MAX_DEPTH = 64;
constexpr int HIGHEST_RESIGN_THRESHOLD = -600;
constexpr int MILLISECONDS = 1000;
// Room for the candidates of an ambiguous move (at most a few men reach one square).
constexpr int MAX_CANDIDATE_TEXT = 160;

int limited(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

void printStatistics() {
    printHashStatistics();
    printPawnStatistics();
}

// The ambiguity error: the word and its candidates in standard notation (xboard: one line
// the interface knows).
void refuseAmbiguousMove(const char* word, const MoveList& legal, const MoveList& candidates) {
    char text[COMMAND_BUFFER_SIZE + 32 + MAX_CANDIDATE_TEXT];
    if (searchLimits.xboardMode) {
        std::snprintf(text, sizeof text, "Illegal move (ambiguous): %s", word);
        printErrorLine(text);
        return;
    }
    int length = std::snprintf(text, sizeof text, "Error (ambiguous move): %s could be", word);
    for (int k = 0; k < candidates.size(); ++k)
        for (int i = 0; i < legal.size(); ++i)
            if (sameMove(legal[i], candidates[k]) && length < MAX_CANDIDATE_TEXT) {
                char san[STANDARD_SAN_SIZE];
                writeStandardSan(legal, i, san);
                length +=
                    std::snprintf(text + length, sizeof text - length, "%s %s",
                                  k == 0 ? "" : (k + 1 == candidates.size() ? " or" : ","), san);
            }
    printErrorLine(text);
}

} // namespace

void helpCommand(const char*) {
    for (const char* line : HELP_TEXT)
        std::printf("%s\n", line);
    std::fflush(stdout);
}

void ignoreCommand(const char*) {}

void depthCommand(const char* arguments) {
    int depth;
    if (readInteger(arguments, depth))
        searchLimits.maxDepth = limited(depth, MIN_DEPTH, MAX_DEPTH);
}

// Seconds are limited so that the product in milliseconds stays a non-negative 32-bit value.
void timeCommand(const char* arguments) {
    if (searchLimits.xboardMode) {
        xboardTime(arguments);
        return;
    }
    int seconds;
    if (readInteger(arguments, seconds))
        searchLimits.searchTime = limited(seconds, 0, INT_MAX / MILLISECONDS) * MILLISECONDS;
}

// "profile" alone names the profile in force; with a name it chooses that profile first.
void profileCommand(const char* arguments) {
    char word[PROFILE_NAME_SIZE];
    if (readWord(arguments, word, PROFILE_NAME_SIZE) > 0) {
        int profile = findSearchProfile(word);
        if (profile < 0) {
            printErrorLine("Error: search profile must be Default or Strong");
            return;
        }
        setSearchProfile(profile);
    }
    std::printf("search profile: %s\n", searchProfileName(searchProfile));
    std::fflush(stdout);
}

void resignThresholdCommand(const char* arguments) {
    int threshold;
    if (readInteger(arguments, threshold))
        resignThreshold =
            threshold < HIGHEST_RESIGN_THRESHOLD + 1 ? threshold : HIGHEST_RESIGN_THRESHOLD;
}

void easyCommand(const char*) {
    ponderMode = 0;
}
void hardCommand(const char*) {
    ponderMode = 1;
}
void postCommand(const char*) {
    searchLimits.postMode = 1;
}
void noPostCommand(const char*) {
    searchLimits.postMode = 0;
}
void statisticsToggle(const char*) {
    showStatistics = 1 - showStatistics;
}
void signaturesToggle(const char*) {
    showSignatures = 1 - showSignatures;
}
void rotateCommand(const char*) {
    board.boardRotated = 1 - board.boardRotated;
}

// In the xboard dialogue "exit" only leaves the analysis: interfaces send it when the user
// stops analysing and expect the engine to stay.
void exitCommand(const char* arguments) {
    if (searchLimits.xboardMode) {
        xboardExit(arguments);
        return;
    }
    quitCommand(arguments);
}

void quitCommand(const char*) {
    std::fflush(stdout);
    std::exit(0);
}

void analyzeCommand(const char* arguments) {
    if (searchLimits.xboardMode)
        xboardAnalyze(arguments);
}

void blackCommand(const char* arguments) {
    if (searchLimits.xboardMode) {
        xboardBlack(arguments);
        return;
    }
    if (board.sideToMove == WHITE_SIDE) {
        board.sideToMove = BLACK_SIDE;
        board.signature ^= sideKey;
    }
}

void whiteCommand(const char* arguments) {
    if (searchLimits.xboardMode) {
        xboardWhite(arguments);
        return;
    }
    if (board.sideToMove == BLACK_SIDE) {
        board.sideToMove = WHITE_SIDE;
        board.signature ^= sideKey;
    }
}

void displayCommand(const char*) {
    displayBoard();
    if (showSignatures)
        printSignaturesBlock();
    if (showStatistics)
        printStatistics();
}

void gameCommand(const char*) {
    printMoveList(gameHistory, 1);
}

void movesCommand(const char*) {
    MoveList list;
    BitBoard enemy = board.sideToMove == WHITE_SIDE ? board.blackPieces : board.whitePieces;
    MoveGenerator(board.sideToMove, enemy, list);
    std::printf("captures:\n");
    printMoveList(list, 0);
    MoveGenerator(board.sideToMove, ~board.occupiedSquares000, list);
    std::printf("non-captures:\n");
    printMoveList(list, 0);
    std::fflush(stdout);
}

void moveCommand(const char* arguments) {
    char word[COMMAND_BUFFER_SIZE];
    readWord(arguments, word, COMMAND_BUFFER_SIZE);
    playUserMove(word, true);
}

void userMoveCommand(const char* line) {
    char word[COMMAND_BUFFER_SIZE];
    readWord(line, word, COMMAND_BUFFER_SIZE);
    if (playUserMove(word, false) && searchLimits.xboardMode)
        replyToMove();
}

bool playUserMove(const char* word, bool quiet) {
    // A coordinate word keeps its meaning first and is matched among all generated moves, so
    // that the game-end check answers it as before; only a legal move is then played. Other
    // words are read as standard notation among the legal moves.
    MoveList legal;
    generateLegalMoves(legal);
    int index = -1;
    MoveList candidates;
    bool coordinate = false;
    SanReading reading = SanReading::NOT_A_MOVE;
    {
        MoveList generated;
        BitBoard own = board.sideToMove == WHITE_SIDE ? board.whitePieces : board.blackPieces;
        MoveGenerator(board.sideToMove, ~own, generated);
        int found;
        coordinate = findMove(generated, word, found);
        if (coordinate) {
            // A move after which the mover's king is attacked is no move of the position.
            reading = SanReading::NO_MOVE;
            for (int k = 0; k < legal.size(); ++k)
                if (sameMove(legal[k], generated[found])) {
                    index = k;
                    reading = SanReading::FOUND;
                }
        } else {
            reading = findSanMove(legal, word, index, candidates);
        }
    }
    if (reading == SanReading::AMBIGUOUS) {
        refuseAmbiguousMove(word, legal, candidates);
        return false;
    }
    // The game-end check runs before the move too, so a move typed after mate is refused. An
    // interface may go on past a draw by rule that nobody claimed (a game loaded, moves in
    // force mode): there every legal move is played.
    bool gameOver =
        (coordinate || reading == SanReading::FOUND) && checkResign(!searchLimits.xboardMode);
    if (gameOver || reading != SanReading::FOUND) {
        char text[COMMAND_BUFFER_SIZE + 32];
        // An interface tells a move it may not play, also once the game is over, from a
        // command it does not know.
        bool illegal = searchLimits.xboardMode &&
                       (isMoveShaped(word) || (!gameOver && reading == SanReading::NO_MOVE));
        std::snprintf(text, sizeof text,
                      illegal ? "Illegal move: %s" : "Error (unknown command): %s", word);
        if (!quiet)
            printErrorLine(text);
        return false;
    }
    makeMove(legal, index);
    // Under an interface the engine claims a draw only when it is the one to move.
    checkResign(!searchLimits.xboardMode || (computerSide == board.sideToMove && !analyzeMode));
    return true;
}

// A one-element list rebuilt from the history entry, so that unmakeMove sees exactly the
// fields the move was made with and nothing of the bits above them.
bool takeBackMove() {
    if (gameHistory.empty())
        return false;
    MoveList scratch;
    scratch.push(Move{gameHistory.back().low24()});
    unmakeMove(scratch, 0);
    return true;
}

void newCommand(const char*) {
    newGame();
    if (searchLimits.xboardMode)
        computerSide = 1;
}

void undoCommand(const char*) {
    takeBackMove();
    if (searchLimits.xboardMode)
        computerSide = 2;
}

void removeCommand(const char*) {
    if (gameHistory.size() < 2)
        return;
    takeBackMove();
    takeBackMove();
}

void xboardCommand(const char*) {
    std::printf("switching to xboard mode\n");
    std::fflush(stdout);
    newGame();
    searchLimits.postMode = 0;
    searchLimits.xboardMode = 1;
    computerSide = 2;
}

void bookCommand(const char*) {
    if (bookAvailable)
        bookMenu();
    else
        offerBookCreation();
}

void goCommand(const char*) {
    if (checkResign())
        return;
    computerSide = board.sideToMove;
    searchPosition(bestLine, 1);
    if (bestLine.empty() || isSearchAbandoned())
        return;
    makeMove(bestLine, 0);
    // The interface takes a result only after the move that brought it about.
    if (searchLimits.xboardMode) {
        std::printf("move ");
        moveToCoordinate(bestLine, 0);
        std::printf("\n");
        std::fflush(stdout);
    }
    checkResign();
    if (searchLimits.xboardMode && showStatistics)
        printStatistics();
}

// A key typed before the game-end check still lets the check announce the result first.
void computerGameCommand(const char*) {
    for (;;) {
        int pending = keyPressed();
        if (checkResign() || pending)
            return;
        searchPosition(bestLine, 1);
        if (bestLine.empty())
            return;
        makeMove(bestLine, 0);
        displayBoard();
        if (showSignatures)
            printSignaturesBlock();
        if (showStatistics)
            printStatistics();
    }
}

void hintCommand(const char*) {
    int score;
    lineFromTable(bestLine, score);
    if (!bestLine.empty()) {
        std::printf("Hint: ");
        moveToSan(bestLine, 0);
        std::printf("\n");
        std::fflush(stdout);
    } else if (!searchLimits.xboardMode) {
        printErrorLine("no good move found");
    }
}

void ponderCommand(const char*) {
    ponderSearch(bestLine);
}

void hashClearCommand(const char*) {
    clearHash();
}

void hashSizeCommand(const char* arguments) {
    int megabytes;
    if (!readInteger(arguments, megabytes))
        return;
    hashEntries = hashEntriesForMegabytes(megabytes);
    allocateHashTableOrSmaller();
    clearHash();
    std::printf("hashtable resized to %d MB\n", hashTableMegabytes());
    std::fflush(stdout);
}
