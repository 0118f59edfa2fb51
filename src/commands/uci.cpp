// The UCI dialogue: its own line reader on standard input (lines of any length, read during a
// search too), the commands of an interface, the options, and the engine's answers.
#include "commands/uci.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/select.h>
#include <unistd.h>
#include <vector>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "book/bookProbe.h"
#include "book/state.h"
#include "commands/console.h"
#include "commands/dispatch.h"
#include "commands/options.h"
#include "commands/state.h"
#include "eval/state.h"
#include "notation/moveNotation.h"
#include "notation/state.h"
#include "notation/textInput.h"
#include "search/clock.h"
#include "search/iterate.h"
#include "search/moveOrder.h"
#include "search/state.h"
#include "search/transTable.h"

namespace {

// A line beyond this is no command of any interface (a 400-ply game is a few thousand
// characters): it is skipped whole rather than held in memory without end.
constexpr size_t MAX_LINE_LENGTH = 1 << 24;
const char* const LINE_ENDS = "\r\n";
constexpr int READ_CHUNK = 4096;
constexpr int MIN_DEPTH = 1;
constexpr int MAX_DEPTH = 64;
// The book answers only when there is time for more than three 30 ms probes.
constexpr int BOOK_MIN_TIME = 3 * 30;
// A position set up from a FEN is past the opening's time caps, which end at this many plies.
constexpr int SETUP_MIN_PLIES = 14;

using Words = std::vector<std::string>;

const char* const COMMANDS[] = {"uci", "isready", "setoption", "ucinewgame", "position",
                                "go",  "stop",    "ponderhit", "quit",       "debug"};

void sendLine(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// The error-line printer frames every message of the dialogue as an info line.
void sendInfo(const std::string& text) {
    printErrorLine(text.c_str());
}

Words splitWords(const std::string& line) {
    Words words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string joinWords(const Words& words, size_t from, size_t to) {
    std::string text;
    for (size_t k = from; k < to && k < words.size(); ++k) {
        if (!text.empty())
            text += ' ';
        text += words[k];
    }
    return text;
}

// A decimal integer of the 32-bit range with an optional sign and nothing else.
bool readNumber(const std::string& word, long long& value) {
    size_t start = word[0] == '-' || word[0] == '+' ? 1 : 0;
    if (word.size() == start || word.size() - start > 10)
        return false;
    for (size_t k = start; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9')
            return false;
    value = std::strtoll(word.c_str(), nullptr, 10);
    return value >= INT_MIN && value <= INT_MAX;
}

// ---- Input --------------------------------------------------------------------------------

// Appends what standard input holds to uciInput; when wait is set, blocks until something
// arrives. Notes the end of input. False when nothing was added.
bool readInput(bool wait) {
    if (uciInputEnded)
        return false;
    if (!wait) {
        fd_set descriptors;
        FD_ZERO(&descriptors);
        FD_SET(0, &descriptors);
        timeval noWait{0, 0};
        if (select(1, &descriptors, nullptr, nullptr, &noWait) <= 0)
            return false;
    }
    char chunk[READ_CHUNK];
    ssize_t count;
    do
        count = read(0, chunk, sizeof chunk);
    while (count < 0 && errno == EINTR);
    if (count <= 0) {
        uciInputEnded = 1;
        return false;
    }
    for (ssize_t k = 0; k < count; ++k) {
        char c = chunk[k];
        if (uciSkippingLine) {
            uciSkippingLine = c != '\n' && c != '\r';
            continue;
        }
        uciInput += c;
        if (c != '\n' && c != '\r' && uciInput.size() > MAX_LINE_LENGTH &&
            uciInput.find_first_of(LINE_ENDS) == std::string::npos) {
            uciInput.clear();
            uciSkippingLine = 1;
            sendInfo("line too long, skipped");
        }
    }
    return true;
}

// The first complete line of uciInput without its line end: a line feed, a carriage return,
// or both as CR LF. (When the line feed of a pair comes in a later read, it ends an empty
// line, which no command heeds.) A line that holds a NUL is refused whole and comes back
// empty: cut at the NUL it would say something else than what was sent.
bool takeLine(std::string& line) {
    size_t end = uciInput.find_first_of(LINE_ENDS);
    if (end == std::string::npos)
        return false;
    line.assign(uciInput, 0, end);
    bool pair = uciInput[end] == '\r' && end + 1 < uciInput.size() && uciInput[end + 1] == '\n';
    uciInput.erase(0, end + (pair ? 2 : 1));
    if (line.find('\0') != std::string::npos) {
        line.clear();
        sendInfo("line with a NUL character ignored");
    }
    return true;
}

// The next line to handle outside a search: held lines first. False at the end of input.
bool nextLine(std::string& line) {
    if (!uciHeldLines.empty()) {
        line = uciHeldLines.front();
        uciHeldLines.pop_front();
        return true;
    }
    for (;;) {
        if (takeLine(line))
            return true;
        if (!readInput(true))
            return false;
    }
}

void endPondering() {
    uciPondering = 0;
    uciHoldBestMove = 0;
    if (uciTimeAfterPonderHit > 0) {
        long long until = static_cast<long long>(elapsedTime()) + uciTimeAfterPonderHit;
        searchLimits.searchTime = until > INT_MAX ? INT_MAX : static_cast<int>(until);
    }
}

// Lines that start new work: the lines after one of them belong to that work, so they wait.
bool startsNewWork(const std::string& first) {
    return first == "position" || first == "go" || first == "ucinewgame" || first == "setoption" ||
           first == "uci";
}

// Handles the complete lines that have arrived while a go runs, in order, up to the first line
// that starts new work; that line is held, and under go infinite or go ponder it also ends the
// search, as an interface that moves on no longer waits for its bestmove.
void handleLinesDuringGo() {
    std::string line;
    while (!uciNewWorkHeld && takeLine(line)) {
        Words words = splitWords(line);
        const std::string first = words.empty() ? "" : words[0];
        if (startsNewWork(first)) {
            uciHeldLines.push_back(line);
            uciNewWorkHeld = 1;
            if (uciHoldBestMove) {
                uciHoldBestMove = 0;
                searchLimits.moveNow = 1;
            }
        } else if (first == "isready") {
            sendLine("readyok");
        } else if (first == "stop") {
            uciStopSeen = 1;
            uciHoldBestMove = 0;
            searchLimits.moveNow = 1;
        } else if (first == "ponderhit") {
            if (uciPondering)
                endPondering();
        } else if (first == "quit") {
            uciQuitSeen = 1;
            uciHoldBestMove = 0;
            searchLimits.moveNow = 1;
        } else if (!words.empty()) {
            uciHeldLines.push_back(line);
        }
    }
    if (uciInputEnded && uciHoldBestMove) {
        // Nobody is left to send "stop": the search ends, and the program after the lines
        // that are still held. A search with limits of its own runs to them.
        uciHoldBestMove = 0;
        searchLimits.moveNow = 1;
    }
}

// ---- Identification and options -----------------------------------------------------------

void printIdentification() {
    std::printf("id name Quon 1.3 RX\n");
    std::printf("id author the Quon authors\n");
    printOptionDeclarations(UCI_OPTIONS);
    std::printf("info string network %08x\n", networkChecksum);
    std::printf("uciok\n");
    std::fflush(stdout);
}

void setOption(const Words& words) {
    size_t valueAt = words.size();
    for (size_t k = 2; k < words.size(); ++k)
        if (words[k] == "value") {
            valueAt = k;
            break;
        }
    if (words.size() < 3 || words[1] != "name") {
        sendInfo("setoption needs: setoption name <name> [value <value>]");
        return;
    }
    const std::string name = joinWords(words, 2, valueAt);
    const std::string value = joinWords(words, valueAt + 1, words.size());
    setOptionByName(UCI_OPTIONS, name.c_str(), value.c_str());
}

// ---- Position -----------------------------------------------------------------------------

// Everything a position command changes, kept to put back when the command is refused.
struct GameSnapshot {
    SavedGame game;
    int setupPlies;
};

GameSnapshot takeSnapshot() {
    GameSnapshot snapshot;
    saveGame(snapshot.game);
    snapshot.setupPlies = uciSetupPlies;
    return snapshot;
}

void restoreSnapshot(const GameSnapshot& saved) {
    restoreGame(saved.game);
    uciSetupPlies = saved.setupPlies;
}

bool isPromotion(Move move) {
    int type = move.promotion() & 7;
    return move.promotion() != EMPTY && type != PAWN && type != KING;
}

// A legal move of the side to move written as "e2e4" or "e7e8q", or -1.
int findLegalMove(const MoveList& legal, const std::string& text) {
    if (text.size() != 4 && text.size() != 5)
        return -1;
    if (text.size() == 5 && std::strchr("qrbn", text[4]) == nullptr)
        return -1;
    int index;
    if (!findMove(legal, text.c_str(), index))
        return -1;
    return isPromotion(legal[index]) == (text.size() == 5) ? index : -1;
}

// Sets up the FEN of words[from, to): placement, side, castling, en passant, the two counters.
// A refused one changes nothing.
const char* setUpFen(const Words& words, size_t from, size_t to) {
    FenRecord record;
    for (size_t k = from; k < to; ++k)
        if (record.count++ < FEN_FIELDS)
            record.field[record.count - 1] = words[k];
    const char* fault = findFenFault(record);
    if (fault)
        return fault;
    clearGameHistory();
    setupFromFenFields(record);
    long long fullMoves = 1;
    if (record.count > 5)
        readNumber(record.field[5], fullMoves);
    long long played = 2 * (fullMoves - 1) + board.sideToMove;
    uciSetupPlies = static_cast<int>(played < SETUP_MIN_PLIES ? SETUP_MIN_PLIES
                                     : played > INT_MAX / 4   ? INT_MAX / 4
                                                              : played);
    return nullptr;
}

void setPosition(const Words& words) {
    size_t movesAt = words.size();
    for (size_t k = 1; k < words.size(); ++k)
        if (words[k] == "moves") {
            movesAt = k;
            break;
        }
    GameSnapshot saved = takeSnapshot();
    const char* fault = nullptr;
    if (words.size() >= 2 && words[1] == "startpos") {
        if (movesAt != 2)
            fault = "unexpected words after startpos";
        else {
            clearGameHistory();
            setInitialPosition();
            uciSetupPlies = 0;
        }
    } else if (words.size() >= 2 && words[1] == "fen") {
        fault = setUpFen(words, 2, movesAt);
    } else {
        fault = "position needs startpos or fen";
    }
    if (fault) {
        restoreSnapshot(saved);
        sendInfo(std::string("position refused: ") + fault);
        return;
    }
    MoveList legal;
    for (size_t k = movesAt + 1; k < words.size(); ++k) {
        generateLegalMoves(legal);
        int index = findLegalMove(legal, words[k]);
        if (index < 0) {
            sendInfo("illegal move " + words[k] + ", moves from it on ignored");
            return;
        }
        makeMove(legal, index);
    }
}

// ---- Go -----------------------------------------------------------------------------------

struct GoLimits {
    long long clock[2] = {-1, -1};
    long long increment[2] = {0, 0};
    long long movesToGo = 0;
    long long depth = 0;
    long long nodes = 0;
    long long mate = 0;
    long long moveTime = -1;
    bool infinite = false;
    bool ponder = false;
    Words searchMoves;
};

// Reads the words of a go line into limits; a bad number is reported and its limit ignored.
GoLimits readGoLimits(const Words& words) {
    GoLimits limits;
    struct Field {
        const char* name;
        long long* value;
        bool isTime;
    };
    const Field fields[] = {
        {"wtime", &limits.clock[0], true},       {"btime", &limits.clock[1], true},
        {"winc", &limits.increment[0], true},    {"binc", &limits.increment[1], true},
        {"movestogo", &limits.movesToGo, false}, {"depth", &limits.depth, false},
        {"nodes", &limits.nodes, false},         {"mate", &limits.mate, false},
        {"movetime", &limits.moveTime, true}};
    for (size_t k = 1; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (word == "infinite") {
            limits.infinite = true;
            continue;
        }
        if (word == "ponder") {
            limits.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            while (k + 1 < words.size() && words[k + 1].size() >= 4 && words[k + 1].size() <= 5 &&
                   words[k + 1][0] >= 'a' && words[k + 1][0] <= 'h')
                limits.searchMoves.push_back(words[++k]);
            continue;
        }
        const Field* field = nullptr;
        for (const Field& candidate : fields)
            if (word == candidate.name)
                field = &candidate;
        if (field == nullptr)
            continue;
        long long number;
        if (k + 1 >= words.size() || !readNumber(words[k + 1], number)) {
            sendInfo("go: " + word + " needs a 32-bit number, ignored");
            continue;
        }
        ++k;
        if (number < 0) {
            sendInfo("go: negative " + word + (field->isTime ? ", taken as 0" : ", ignored"));
            if (!field->isTime)
                continue;
            number = 0;
        }
        *field->value = number;
    }
    return limits;
}

// The time the search may take for limits, in ms; 0 when it has no time limit.
int allotTime(const GoLimits& limits) {
    if (limits.moveTime >= 0) {
        setTimeControl(TimeField::MOVE_TIME, limits.moveTime);
        return searchLimits.searchTime > 0 ? searchLimits.searchTime : 1;
    }
    int us = board.sideToMove;
    if (limits.clock[us] >= 0) {
        long long available = limits.clock[us] - moveOverhead;
        if (available < 1)
            available = 1;
        setTimeControl(TimeField::ENGINE_CLOCK, available);
        available = searchLimits.engineClock;
        setTimeControl(TimeField::OPPONENT_CLOCK,
                       limits.clock[us ^ 1] >= 0 ? limits.clock[us ^ 1] : available);
        setTimeControl(TimeField::INCREMENT, limits.increment[us]);
        long long time =
            allotMoveTime(gameHistory.size() + uciSetupPlies, static_cast<int>(limits.movesToGo));
        // Never more than half of what is left, so that the next moves have time too.
        if (time > available / 2)
            time = available / 2;
        return time < 1 ? 1 : static_cast<int>(time);
    }
    if (limits.depth > 0 || limits.nodes > 0 || limits.mate > 0 || limits.infinite)
        return 0;
    // A bare "go" searches for the engine's own time per move.
    return searchLimits.searchTime > 0 ? searchLimits.searchTime : 1;
}

// Keeps the searchmoves that are legal; none legal leaves every move to the search.
void setRootFilter(const Words& moves) {
    rootFilter.clear();
    if (moves.empty())
        return;
    MoveList legal;
    generateLegalMoves(legal);
    for (const std::string& text : moves) {
        int index = findLegalMove(legal, text);
        if (index >= 0)
            rootFilter.push(legal[index]);
        else
            sendInfo("searchmoves: " + text + " is not a legal move, left out");
    }
    if (rootFilter.empty())
        sendInfo("searchmoves: no legal move given, every move searched");
}

void printBestMove(const MoveList& line) {
    std::printf("bestmove ");
    if (line.empty()) {
        std::printf("0000");
    } else {
        moveToCoordinate(line, 0);
        if (line.size() > 1) {
            std::printf(" ponder ");
            moveToCoordinate(line, 1);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}

// After the search of a go infinite or go ponder: waits for "stop" or "ponderhit".
void waitForRelease() {
    for (;;) {
        handleLinesDuringGo();
        if (!uciHoldBestMove)
            return;
        readInput(true);
    }
}

void go(const Words& words) {
    GoLimits limits = readGoLimits(words);
    uciNewWorkHeld = 0;
    int savedDepth = searchLimits.maxDepth;
    int savedTime = searchLimits.searchTime;
    int time = allotTime(limits);
    if (limits.depth > 0)
        searchLimits.maxDepth =
            static_cast<int>(limits.depth < MAX_DEPTH ? limits.depth : MAX_DEPTH);
    else if (limits.mate > 0)
        searchLimits.maxDepth =
            static_cast<int>(2 * limits.mate - 1 < MAX_DEPTH ? 2 * limits.mate - 1 : MAX_DEPTH);
    else if (limits.infinite || limits.ponder)
        searchLimits.maxDepth = MAX_DEPTH;
    if (searchLimits.maxDepth < MIN_DEPTH)
        searchLimits.maxDepth = MIN_DEPTH;
    searchLimits.searchNodeLimit = limits.nodes > 0 ? static_cast<unsigned>(limits.nodes) : 0;
    setRootFilter(limits.searchMoves);
    uciStopSeen = uciQuitSeen = 0;
    uciHoldBestMove = limits.infinite || limits.ponder;
    uciPondering = limits.ponder;
    uciTimeAfterPonderHit = limits.ponder ? time : 0;
    searchLimits.searchTime = limits.infinite || limits.ponder || time == 0 ? INT_MAX : time;
    searchLimits.uciClockTiming = limits.moveTime < 0 && limits.clock[board.sideToMove] >= 0 &&
                                  !limits.infinite && !limits.ponder;

    MoveList line;
    MoveList legal;
    generateLegalMoves(legal);
    bool bookAllowed = ownBook && bookAvailable && !uciHoldBestMove && limits.depth == 0 &&
                       limits.nodes == 0 && limits.mate == 0 && rootFilter.empty() &&
                       multiPv == 1 && searchLimits.searchTime > BOOK_MIN_TIME &&
                       searchLimits.searchTime != INT_MAX;
    if (legal.empty()) {
        bool mated = isAttacked(board.sideToMove ^ 1,
                                board.sideToMove == WHITE_SIDE ? board.whiteKing : board.blackKing);
        sendLine(mated ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
    } else {
        if (bookAllowed)
            line = probeBook(board.signature, 0);
        if (!line.empty()) {
            sendInfo("book move");
        } else {
            lineInputTest = pollUciInput;
            searchPosition(line, 0);
            lineInputTest = nullptr;
            // Stopped before the first line was found: the move ordered first is played.
            if (line.empty() && !rootMoves.empty())
                line.push(rootMoves[0]);
        }
    }
    if (uciHoldBestMove && !uciQuitSeen)
        waitForRelease();
    printBestMove(line);
    searchLimits.maxDepth = savedDepth;
    searchLimits.searchTime = savedTime;
    searchLimits.searchNodeLimit = 0;
    rootFilter.clear();
    uciPondering = uciHoldBestMove = searchLimits.uciClockTiming = 0;
    if (uciQuitSeen) {
        std::fflush(stdout);
        std::exit(0);
    }
}

} // namespace

void pollUciInput() {
    readInput(false);
    handleLinesDuringGo();
}

void handleUciLine(const std::string& line) {
    Words all = splitWords(line);
    // Unknown words before a command are skipped, as the protocol asks.
    size_t start = 0;
    const char* command = nullptr;
    for (; start < all.size() && command == nullptr; ++start)
        for (const char* candidate : COMMANDS)
            if (all[start] == candidate)
                command = candidate;
    if (command == nullptr)
        return;
    Words words(all.begin() + static_cast<long>(start) - 1, all.end());
    if (words[0] == "uci") {
        printIdentification();
    } else if (words[0] == "isready") {
        sendLine("readyok");
    } else if (words[0] == "setoption") {
        setOption(words);
    } else if (words[0] == "ucinewgame") {
        newGame();
        clearHash();
        uciSetupPlies = 0;
    } else if (words[0] == "position") {
        setPosition(words);
    } else if (words[0] == "go") {
        go(words);
    } else if (words[0] == "quit") {
        std::fflush(stdout);
        std::exit(0);
    }
    // "stop" and "ponderhit" without a search, and "debug", need no answer.
}

void runUciDialogue() {
    std::string line;
    while (nextLine(line))
        handleUciLine(line);
    std::fflush(stdout);
}

void uciCommand(const char*) {
    searchLimits.uciMode = 1;
    errorLinePrefix = UCI_INFO_PREFIX;
    // The console's prompt has no line end: the identification must start a line of its own.
    std::printf("\n");
    printIdentification();
    runUciDialogue();
    std::exit(0);
}
