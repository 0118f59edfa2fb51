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
#include "commands/options.h"
#include "commands/state.h"
#include "eval/pawnHash.h"
#include "notation/moveNotation.h"
#include "notation/textBoard.h"
#include "notation/textInput.h"
#include "search/alphaBeta.h"
#include "search/clock.h"
#include "search/gameEnd.h"
#include "search/iterate.h"
#include "search/state.h"
#include "search/threads.h"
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

// Longer option names are no option's names.
constexpr int OPTION_NAME_SIZE = 32;

// An increment is kept to the millisecond: three digits of its fraction and the NUL.
constexpr int INCREMENT_FRACTION_SIZE = 4;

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
bool setFreshPosition(const FenRecord& record) {
    // The record is tested before the history is touched: a refused FEN keeps the game.
    if (findFenFault(record) != nullptr)
        return false;
    clearGameHistory();
    setupFromFenFields(record);
    resignSent = 0;
    return true;
}

// The first word of arguments into a name field; a line without one keeps the name it had.
void keepName(const char* arguments, char* name) {
    char word[NAME_SIZE];
    if (readWord(arguments, word, NAME_SIZE) > 0)
        std::strcpy(name, word);
}

} // namespace

bool isSearchAbandoned() {
    // These commands end the game or the engine's part in it: the move of a search they
    // stopped belongs to a game that no longer exists. "?" and the clock make it move now.
    const char* const exactWords[] = {"new", "force", "undo", "remove"};
    const char* const prefixes[] = {"setboard", "result"};
    char line[HELD_INPUT_SIZE];
    if (!searchLimits.xboardMode || !peekWaitingLine(line, sizeof line))
        return false;
    for (const char* word : exactWords)
        if (std::strcmp(line, word) == 0)
            return true;
    for (const char* prefix : prefixes)
        if (startsWith(line, prefix))
            return true;
    return false;
}

void xboardMoveNow(const char*) {
    searchLimits.moveNow = 1;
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
    if (!openGameLog())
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
    if (openGameLog())
        std::fprintf(gameLog, "\n%s\n", date);
    int moves = movesPerTimeControl;
    int increment = searchLimits.timeIncrement / 1000;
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
            setTimeControl(TimeField::INCREMENT, total);
        }
    }
    if (openGameLog())
        std::fprintf(gameLog, "level %d %s %d%s%s\n", moves, base, increment,
                     fraction[0] != 0 ? "." : "", fraction);
    flushLog();
    searchLimits.xboardTiming = TIME_FROM_CLOCK;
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

void xboardCores(const char* arguments) {
    setSearchThreadsFromText("cores", arguments);
}

void setSearchThreadsFromText(const char* keyword, const char* text) {
    int count = 0;
    const char* end = nullptr;
    char message[COMMAND_BUFFER_SIZE + 64];
    bool read = readInteger(text, count, &end);
    while (read && (*end == ' ' || *end == '\t'))
        ++end;
    if (!read || *end != 0 || count < 1) {
        std::snprintf(message, sizeof message, "Error (bad value): %s%s", keyword, text);
        printErrorLine(message);
        return;
    }
    searchThreads = count;
    if (count > hardwareThreads()) {
        searchThreads = hardwareThreads();
        std::snprintf(message, sizeof message, "Warning: %s %d: using the %d hardware threads",
                      keyword, count, searchThreads);
        printErrorLine(message);
    }
}

void xboardName(const char* arguments) {
    keepName(arguments, opponentName);
    if (openGameLog())
        std::fprintf(gameLog, "opponent name = %s\n", opponentName);
    flushLog();
    // The greeting is for an opponent on a chess server; an interface shows it to its own
    // user as a note, so it is sent only in ICS play ("ics" with a host other than "-").
    if (hostName[0] != 0 && std::strcmp(hostName, "-") != 0) {
        std::printf("tellopponent Greetings from %s, have a nice game!\n", VERSION_TEXT);
        std::fflush(stdout);
    }
}

void xboardOtim(const char* arguments) {
    int centiseconds;
    if (readInteger(arguments, centiseconds))
        setTimeControl(TimeField::OPPONENT_CLOCK, centiseconds * 10LL);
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
                "myname=\"%s\" memory=1 smp=1 name=1 sigint=0\n",
                VERSION_TEXT);
    printOptionDeclarations(XBOARD_OPTIONS);
    std::printf("feature done=1\n");
    std::fflush(stdout);
}

void xboardRating(const char* arguments) {
    const char* end = nullptr;
    bool bothRead = readInteger(arguments, engineRating, &end) && readInteger(end, opponentRating);
    if (openGameLog())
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
    if (openGameLog())
        std::fprintf(gameLog, "RESULT %s\n", score);
    flushLog();
}

void xboardSd(const char* arguments) {
    int depth;
    if (readInteger(arguments, depth))
        searchLimits.maxDepth = limited(depth, 1, 64);
}

void xboardSt(const char* arguments) {
    int seconds;
    if (readInteger(arguments, seconds)) {
        setTimeControl(TimeField::MOVE_TIME, seconds * 1000LL);
        searchLimits.xboardTiming = TIME_FIXED;
    }
}

void xboardTime(const char* arguments) {
    int centiseconds;
    if (readInteger(arguments, centiseconds)) {
        setTimeControl(TimeField::ENGINE_CLOCK, centiseconds * 10LL);
        // Interfaces send the clock before every move under "st" too; it is then only shown.
        if (searchLimits.xboardTiming != TIME_FIXED)
            searchLimits.xboardTiming = TIME_FROM_CLOCK;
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
    setOptionByName(XBOARD_OPTIONS, name, value);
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
    if (!searchLimits.xboardMode || !analyzeMode)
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
    FenRecord record = splitFenRecord(arguments);
    if (record.count == 0)
        return;
    if (!setFreshPosition(record)) {
        if (searchLimits.xboardMode) {
            printErrorLine("tellusererror Illegal position");
        } else {
            char message[FEN_PLACEMENT_SIZE + 32];
            std::snprintf(message, sizeof message, "Error (illegal position): %.*s",
                          FEN_PLACEMENT_SIZE - 1, record.field[0].c_str());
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
    if (line.empty() || isSearchAbandoned())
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
