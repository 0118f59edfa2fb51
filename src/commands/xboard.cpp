// The xboard dialogue: the interface's commands, the lines the engine sends back, the game-log
// entries of the dialogue, and the engine's reply to a move.
#include "commands/xboard.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "book/bookFile.h"
#include "book/state.h"
#include "commands/state.h"
#include "commands/strengthSetting.h"
#include "eval/network.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "notation/textBoard.h"
#include "notation/textInput.h"
#include "search/alphaBeta.h"
#include "search/clock.h"
#include "search/gameEnd.h"
#include "search/iterate.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/transTable.h"
#include "startup/state.h"

namespace {

const char* const VERSION_TEXT = "Quon 1.3 RX";
// The C library's fixed date form: 24 characters, for example "Tue Dec 22 03:12:45 2026".
constexpr int DATE_TEXT_SIZE = 32;

// Ratings for which "rating" moves the draw threshold: a strong engine against a weak opponent.
constexpr int MIN_RATED_ENGINE = 1001;
constexpr int MAX_RATED_ENGINE = 3899;
constexpr int MAX_WEAK_OPPONENT = 999;

// The settings the interface may change, under the names every dialogue gives them.
const char* const BOOK_FILE_OPTION = "BookFile";
const char* const OWN_BOOK_OPTION = "OwnBook";
const char* const BOOK_THRESHOLD_OPTION = "Book Threshold";
const char* const BOOK_SELECTIVITY_OPTION = "Book Selectivity";
const char* const RESIGN_THRESHOLD_OPTION = "Resign Threshold";
const char* const CLEAR_HASH_OPTION = "Clear Hash";
const char* const SEARCH_PROFILE_OPTION = "Search Profile";
const char* const MULTI_PV_OPTION = "MultiPV";
const char* const EVAL_FILE_OPTION = "EvalFile";
constexpr int MAX_MULTI_PV = 16;
// The book's threshold and selectivity are percentages.
constexpr int MIN_BOOK_PERCENT = 0;
constexpr int MAX_BOOK_PERCENT = 100;
// From "off" (the start value) up to the highest threshold "resignthreshold" accepts.
constexpr int LOWEST_RESIGN_THRESHOLD = -99999;
constexpr int HIGHEST_RESIGN_THRESHOLD = -600;
constexpr int OPTION_NAME_SIZE = 32;

// Clocks and increments are kept within about six days either way, so that the time allotment
// can add and compare them without overflowing.
constexpr int MAX_CLOCK_MS = 1 << 29;
// An increment is kept to the millisecond: three digits of its fraction and the NUL. Its
// largest value is the clocks' limit in whole seconds.
constexpr int INCREMENT_FRACTION_SIZE = 4;
constexpr long long MAX_INCREMENT_MS = MAX_CLOCK_MS / 1000 * 1000;

int limited(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// The fraction of a second after a whole number of seconds: text at ".DIGITS" gives the
// milliseconds of its first three digits and keeps those digits in digits; otherwise 0.
int readFraction(const char* text, char* digits) {
    digits[0] = 0;
    if (*text != '.')
        return 0;
    int milliseconds = 0;
    int count = 0;
    const char* digit = text + 1;
    while (count < INCREMENT_FRACTION_SIZE - 1 &&
           std::isdigit(static_cast<unsigned char>(*digit))) {
        digits[count++] = *digit;
        milliseconds = milliseconds * 10 + (*digit++ - '0');
    }
    digits[count] = 0;
    for (int i = count; i < 3; ++i)
        milliseconds *= 10;
    return milliseconds;
}

// The local date and time without its line end.
void formatDate(char* text) {
    std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (local == nullptr || std::strftime(text, DATE_TEXT_SIZE, "%a %b %e %H:%M:%S %Y", local) == 0)
        std::snprintf(text, DATE_TEXT_SIZE, "?");
}

// Every entry of the dialogue reaches the file at once, so a crash loses nothing of it.
void flushLog() {
    flushGameLog();
}

void sendLine(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Sets up the position with the history emptied first, so that castling and en passant come
// from the FEN and not from the moves of the game before. Changes nothing when it fails.
bool setFreshPosition(const char* placement, const char* side, const char* castling,
                      const char* enPassant) {
    // The position is tested before the history is touched: a refused FEN keeps the game.
    if (!setupPlausibleFromFen(placement, side, castling, enPassant))
        return false;
    clearGameHistory();
    setupFromFen(placement, side, castling, enPassant);
    resignSent = 0;
    return true;
}

// The first word of arguments into a name field; a line without one keeps the name it had.
void keepName(const char* arguments, char* name) {
    char word[NAME_SIZE];
    if (readWord(arguments, word, NAME_SIZE) > 0)
        std::strcpy(name, word);
}

// A book brings the signature keys it was built with: the position and the game's signatures
// are computed again with them (the game replayed from its start), and the tables, which hold
// signatures of the old keys, are emptied.
void renewSignatures() {
    MoveList moves = gameHistory;
    while (!gameHistory.empty()) {
        MoveList scratch;
        scratch.push(Move{gameHistory.back().low24()});
        unmakeMove(scratch, 0);
    }
    setupFromSquares(board.squares);
    for (int j = 0; j < moves.size(); ++j)
        makeMove(moves, j);
    clearHash();
    resizePawnTable(pawnTableKilobytes());
}

void setBookFile(const char* value) {
    char name[BOOK_NAME_SIZE];
    int length = static_cast<int>(std::strlen(value));
    if (length == 0 || length >= BOOK_NAME_SIZE) {
        printErrorLine("Error (bad option value): BookFile");
        return;
    }
    std::memcpy(name, value, static_cast<size_t>(length) + 1);
    std::memcpy(bookState.fileName, name, sizeof name);
    bookAvailable = openBook(0);
    renewSignatures();
}

// The value of a spin option, limited to its range; false when the text holds no number.
bool readSpin(const char* value, int low, int high, int& setting) {
    int number;
    if (!readInteger(value, number))
        return false;
    setting = limited(number, low, high);
    return true;
}

} // namespace

void xboardMoveNow(const char*) {
    moveNow = 1;
}

void xboardDraw(const char*) {
    if (lastScore <= drawThreshold)
        sendLine("offer draw");
}

void xboardForce(const char*) {
    computerSide = 2;
}

void xboardIcs(const char* arguments) {
    keepName(arguments, hostName);
    if (gameLog == nullptr)
        return;
    char date[DATE_TEXT_SIZE];
    formatDate(date);
    std::fprintf(gameLog, "%s\nhost name = %s\n", date, hostName);
    flushLog();
}

// "level MPS BASE INC": reading stops at the first field that is missing, as a scanf would,
// and the fields not read keep the settings' values. The increment may have a fraction of a
// second ("0.1"), of which the milliseconds count.
void xboardLevel(const char* arguments) {
    char date[DATE_TEXT_SIZE];
    formatDate(date);
    if (gameLog != nullptr)
        std::fprintf(gameLog, "\n%s\n", date);
    int moves = movesPerTimeControl;
    int increment = timeIncrement / 1000;
    // The digits of the increment's fraction as given, for the log.
    char fraction[INCREMENT_FRACTION_SIZE] = "";
    char base[LEVEL_BASE_SIZE] = "";
    const char* text = arguments;
    const char* end = nullptr;
    if (readInteger(text, moves, &end)) {
        movesPerTimeControl = moves;
        text = end;
        if (readWord(text, base, LEVEL_BASE_SIZE, &text) > 0 &&
            readInteger(text, increment, &end)) {
            while (std::isspace(static_cast<unsigned char>(*text)))
                ++text;
            int milliseconds = readFraction(end, fraction);
            long long total = static_cast<long long>(increment) * 1000 +
                              (*text == '-' ? -milliseconds : milliseconds);
            timeIncrement = static_cast<int>(total < 0                  ? 0
                                             : total > MAX_INCREMENT_MS ? MAX_INCREMENT_MS
                                                                        : total);
        }
    }
    if (gameLog != nullptr)
        std::fprintf(gameLog, "level %d %s %d%s%s\n", moves, base, increment,
                     fraction[0] != 0 ? "." : "", fraction);
    flushLog();
    xboardTiming = TIME_FROM_CLOCK;
}

// The interface's "memory N": the tables sized by the rule of the ini key "memory".
void xboardMemory(const char* arguments) {
    int megabytes;
    if (!readInteger(arguments, megabytes))
        return;
    setHashEntriesFromMegabytes(megabytes);
    allocateHashTableOrSmaller();
    clearHash();
}

void xboardName(const char* arguments) {
    keepName(arguments, opponentName);
    if (gameLog != nullptr)
        std::fprintf(gameLog, "opponent name = %s\n", opponentName);
    flushLog();
    std::printf("tellopponent Greetings from %s, have a nice game!\n", VERSION_TEXT);
    std::fflush(stdout);
}

void xboardOtim(const char* arguments) {
    int centiseconds;
    if (readInteger(arguments, centiseconds))
        opponentClock = limited(centiseconds, -MAX_CLOCK_MS / 10, MAX_CLOCK_MS / 10) * 10;
}

// The answer repeats the line from its sixth character on: whatever follows "ping" and the
// one character after it.
void xboardPing(const char* arguments) {
    std::printf("pong %s\n", arguments[0] != 0 ? arguments + 1 : arguments);
    std::fflush(stdout);
}

void xboardPlayother(const char*) {
    computerSide = 1 - board.sideToMove;
}

// The interface waits for "done=1", which comes last; the settings it may change follow the
// protocol's features, with the values in effect as their defaults.
void xboardProtover(const char*) {
    std::printf("feature done=0\n");
    std::printf("feature ping=1 setboard=1 playother=0 san=0 usermove=0 time=1 "
                "analyze=1 ics=1 variants=\"normal\" "
                "myname=\"%s\" memory=1 name=1 sigint=0\n",
                VERSION_TEXT);
    std::printf("feature option=\"%s -file %s\"\n", BOOK_FILE_OPTION, bookState.fileName);
    std::printf("feature option=\"%s -check %d\"\n", OWN_BOOK_OPTION, ownBook ? 1 : 0);
    std::printf("feature option=\"%s -spin %d %d %d\"\n", BOOK_THRESHOLD_OPTION,
                bookState.bookThreshold, MIN_BOOK_PERCENT, MAX_BOOK_PERCENT);
    std::printf("feature option=\"%s -spin %d %d %d\"\n", BOOK_SELECTIVITY_OPTION,
                bookState.bookSelectivity, MIN_BOOK_PERCENT, MAX_BOOK_PERCENT);
    std::printf("feature option=\"%s -spin %d %d %d\"\n", RESIGN_THRESHOLD_OPTION, resignThreshold,
                LOWEST_RESIGN_THRESHOLD, HIGHEST_RESIGN_THRESHOLD);
    std::printf("feature option=\"%s -button\"\n", CLEAR_HASH_OPTION);
    std::printf("feature option=\"%s -spin %d 1 %d\"\n", MULTI_PV_OPTION, multiPv, MAX_MULTI_PV);
    bool strong = searchProfile == STRONG_PROFILE;
    std::printf("feature option=\"%s -combo %s%s /// %s%s\"\n", SEARCH_PROFILE_OPTION,
                strong ? "" : "*", searchProfileName(DEFAULT_PROFILE), strong ? "*" : "",
                searchProfileName(STRONG_PROFILE));
    std::printf("feature option=\"%s -file %s\"\n", EVAL_FILE_OPTION, networkName);
    printStrengthFeatures();
    std::printf("feature done=1\n");
    std::fflush(stdout);
}

void xboardRating(const char* arguments) {
    const char* end = nullptr;
    bool bothRead = readInteger(arguments, engineRating, &end) && readInteger(end, opponentRating);
    if (gameLog != nullptr)
        std::fprintf(gameLog, "quon rating = %d, opponent rating = %d\n", engineRating,
                     opponentRating);
    flushLog();
    // Against a much weaker opponent a draw is worth less: accept one only when clearly worse.
    // A line without both ratings changes no setting, the threshold included.
    if (bothRead && engineRating >= MIN_RATED_ENGINE && engineRating <= MAX_RATED_ENGINE &&
        opponentRating <= MAX_WEAK_OPPONENT) {
        long long difference = static_cast<long long>(opponentRating) - engineRating;
        drawThreshold = static_cast<int>(difference / 8 - 80);
    }
}

void xboardResult(const char* arguments) {
    char score[COMMAND_BUFFER_SIZE];
    readWord(arguments, score, COMMAND_BUFFER_SIZE);
    if (gameLog != nullptr)
        std::fprintf(gameLog, "RESULT %s\n", score);
    flushLog();
}

void xboardSd(const char* arguments) {
    int depth;
    if (readInteger(arguments, depth))
        maxDepth = limited(depth, 1, 64);
}

void xboardSt(const char* arguments) {
    int seconds;
    if (readInteger(arguments, seconds)) {
        searchTime = limited(seconds, 0, INT_MAX / 1000) * 1000;
        xboardTiming = TIME_FIXED;
    }
}

void xboardTime(const char* arguments) {
    int centiseconds;
    if (readInteger(arguments, centiseconds)) {
        engineClock = limited(centiseconds, -MAX_CLOCK_MS / 10, MAX_CLOCK_MS / 10) * 10;
        // Interfaces send the clock before every move under "st" too; it is then only shown.
        if (xboardTiming != TIME_FIXED)
            xboardTiming = TIME_FROM_CLOCK;
    }
}

void xboardBlack(const char*) {
    computerSide = 0;
}

void xboardWhite(const char*) {
    computerSide = 1;
}

// "option NAME=VALUE" (a button: "option NAME"). The name may hold blanks; the value is the
// rest of the line without the blanks around it.
void xboardOption(const char* arguments) {
    const char* text = arguments;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const char* equals = std::strchr(text, '=');
    const char* nameEnd = equals != nullptr ? equals : text + std::strlen(text);
    while (nameEnd > text && std::isspace(static_cast<unsigned char>(nameEnd[-1])))
        --nameEnd;
    char name[OPTION_NAME_SIZE] = "";
    if (nameEnd - text < OPTION_NAME_SIZE) {
        std::memcpy(name, text, static_cast<size_t>(nameEnd - text));
        name[nameEnd - text] = 0;
    }
    char value[COMMAND_BUFFER_SIZE] = "";
    if (equals != nullptr) {
        const char* start = equals + 1;
        while (std::isspace(static_cast<unsigned char>(*start)))
            ++start;
        int length = static_cast<int>(std::strlen(start));
        while (length > 0 && std::isspace(static_cast<unsigned char>(start[length - 1])))
            --length;
        std::memcpy(value, start, static_cast<size_t>(length));
        value[length] = 0;
    }
    int number = 0;
    bool known = true;
    bool valid = true;
    if (std::strcmp(name, BOOK_FILE_OPTION) == 0) {
        setBookFile(value);
    } else if (std::strcmp(name, OWN_BOOK_OPTION) == 0) {
        valid = readSpin(value, 0, 1, number);
        if (valid)
            ownBook = number == 1;
    } else if (std::strcmp(name, BOOK_THRESHOLD_OPTION) == 0) {
        valid = readSpin(value, MIN_BOOK_PERCENT, MAX_BOOK_PERCENT, bookState.bookThreshold);
    } else if (std::strcmp(name, BOOK_SELECTIVITY_OPTION) == 0) {
        valid = readSpin(value, MIN_BOOK_PERCENT, MAX_BOOK_PERCENT, bookState.bookSelectivity);
    } else if (std::strcmp(name, RESIGN_THRESHOLD_OPTION) == 0) {
        valid = readSpin(value, LOWEST_RESIGN_THRESHOLD, HIGHEST_RESIGN_THRESHOLD, resignThreshold);
    } else if (std::strcmp(name, CLEAR_HASH_OPTION) == 0) {
        clearHash();
    } else if (std::strcmp(name, SEARCH_PROFILE_OPTION) == 0) {
        number = findSearchProfile(value);
        valid = number >= 0;
        if (valid)
            setSearchProfile(number);
    } else if (std::strcmp(name, EVAL_FILE_OPTION) == 0) {
        char message[COMMAND_BUFFER_SIZE + 64];
        if (!readNetworkFile(value, message, sizeof message)) {
            char line[sizeof message + 32];
            std::snprintf(line, sizeof line, "Error (%s): option %s", message, name);
            printErrorLine(line);
            return;
        }
        // Scores stored under the old network would mislead the new one.
        clearHash();
    } else if (std::strcmp(name, MULTI_PV_OPTION) == 0) {
        valid = readSpin(value, 1, MAX_MULTI_PV, multiPv);
    } else if (std::strcmp(name, LIMIT_STRENGTH_OPTION) == 0) {
        valid = readSpin(value, 0, 1, number);
        if (valid)
            setLimitStrength(number == 1);
    } else if (std::strcmp(name, ELO_OPTION) == 0) {
        valid = readSpin(value, MIN_STRENGTH, FULL_STRENGTH, number);
        if (valid)
            setStrengthElo(number);
    } else {
        known = false;
    }
    if (!known || !valid) {
        char message[COMMAND_BUFFER_SIZE + 32];
        std::snprintf(message, sizeof message, "Error (%s): option %s",
                      known ? "bad option value" : "unknown option", name);
        printErrorLine(message);
    }
}

void xboardAnalyze(const char*) {
    analyzeMode = 1;
    analysisFinished = 0;
    computerSide = 2;
}

void xboardExit(const char*) {
    analyzeMode = 0;
}

void xboardStatus(const char*) {
    if (analyzeMode)
        printSearchStatus();
    else
        printErrorLine("Error (unknown command): .");
}

void continueAnalysis() {
    if (!xboardMode || !analyzeMode)
        return;
    if (analysisFinished && analysisSignature == board.signature &&
        analysisPlies == gameHistory.size())
        return;
    // A finished game has nothing left to analyse.
    bool ended = findGameResult() != nullptr;
    MoveList line;
    if (ended || analysisSearch(line)) {
        analysisFinished = 1;
        analysisSignature = board.signature;
        analysisPlies = gameHistory.size();
    } else {
        analysisFinished = 0;
    }
}

void setboardCommand(const char* arguments) {
    const char* text = arguments;
    // One character more than the field holds tells an overlong placement from a full one.
    char placement[FEN_PLACEMENT_SIZE + 1];
    char side[FEN_SIDE_SIZE] = "w";
    char castling[FEN_CASTLING_SIZE];
    char enPassant[FEN_EN_PASSANT_SIZE];
    int placementLength = readWord(text, placement, FEN_PLACEMENT_SIZE + 1, &text);
    if (placementLength == 0)
        return;
    // The fields are read in order; the first one missing ends the record.
    bool hasSide = readWord(text, side, FEN_SIDE_SIZE, &text) > 0;
    bool hasCastling = hasSide && readWord(text, castling, FEN_CASTLING_SIZE, &text) > 0;
    bool hasEnPassant = hasCastling && readWord(text, enPassant, FEN_EN_PASSANT_SIZE, &text) > 0;
    if (!hasSide)
        std::strcpy(side, "w");
    bool accepted = placementLength < FEN_PLACEMENT_SIZE &&
                    setFreshPosition(placement, side, hasCastling ? castling : nullptr,
                                     hasEnPassant ? enPassant : nullptr);
    if (!accepted) {
        if (xboardMode) {
            printErrorLine("tellusererror Illegal position");
        } else {
            char message[FEN_PLACEMENT_SIZE + 32];
            placement[FEN_PLACEMENT_SIZE - 1] = 0;
            std::snprintf(message, sizeof message, "Error (illegal position): %s", placement);
            printErrorLine(message);
        }
        return;
    }
    displayBoard();
    std::fflush(stdout);
}

void replyToMove() {
    // The answer of the game-end check that followed the user's move, found again without
    // announcing the result (or "resign") a second time.
    replyToMove(findGameResult() != nullptr);
}

void replyToMove(bool gameOver) {
    if (gameOver || analyzeMode || computerSide != board.sideToMove)
        return;
    // The scratch line lives for this reply; pondering reuses it for its own line.
    MoveList line;
    searchPosition(line, 1);
    if (line.empty())
        return;
    makeMove(line, 0);
    std::printf("move ");
    moveToCoordinate(line, 0);
    std::printf("\n");
    std::fflush(stdout);
    // Announcements of this check follow the "move" line, as the interface expects them.
    bool over = checkResign() != 0;
    if (showStatistics) {
        printHashStatistics();
        printPawnStatistics();
        std::fflush(stdout);
    }
    // A finished game has no reply to ponder on.
    if (ponderMode && !over)
        ponderSearch(line);
}
