// Position files: the "[FEN" reader, "readfen", and the benchmark that searches every position
// of a file and writes its report. Owns no state; the report file is open only during "bench".
#include "commands/fenFile.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "board/setup.h"
#include "board/state.h"
#include "commands/state.h"
#include "notation/fileInput.h"
#include "notation/fileOutput.h"
#include "notation/moveNotation.h"
#include "notation/textBoard.h"
#include "notation/textInput.h"
#include "search/clock.h"
#include "search/iterate.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/state.h"

namespace {

// Tags and their values are short; anything longer is cut to this, never overflowing.
constexpr int WORD_SIZE = 256;
// An error line holds a file name and a few words around it.
constexpr int MESSAGE_SIZE = FILE_NAME_SIZE + 128;
constexpr const char* ENGINE_VERSION = "Quon 1.3 RX";
constexpr int REPORT_ASIDE_SIZE = 16; // the report's name, ".new" and the NUL

// A tag value word such as "Carlsen"] gives Carlsen: the first character and the last two go.
void nameFromTagValue(const char* word, char* name) {
    int length = static_cast<int>(std::strlen(word)) - 3;
    if (length < 0)
        length = 0;
    if (length > MAX_PLAYER_NAME_LENGTH)
        length = MAX_PLAYER_NAME_LENGTH;
    std::memcpy(name, word + (length > 0 ? 1 : 0), static_cast<size_t>(length));
    name[length] = '\0';
}

// A record cut short leaves the closing quote and bracket on its last field.
void dropClosingQuote(char* field) {
    size_t length = std::strlen(field);
    while (length > 0 && (field[length - 1] == '"' || field[length - 1] == ']'))
        field[--length] = '\0';
}

// The fields of a "[FEN" tag: its words up to the one that closes the tag, without the quotes
// and the bracket around them. A tag that does not close ends one word after the longest
// record, which the check refuses.
void readFenTag(FILE* file, FenRecord& record) {
    char word[WORD_SIZE];
    bool closed = false;
    while (!closed && record.count <= FEN_FIELDS && readStreamWord(file, word, WORD_SIZE)) {
        // A word may begin with a NUL, which leaves its text empty.
        size_t length = std::strlen(word);
        closed = length > 0 && (word[length - 1] == '"' || word[length - 1] == ']');
        dropClosingQuote(word);
        const char* text = record.count == 0 && word[0] == '"' ? word + 1 : word;
        if (record.count < FEN_FIELDS)
            record.field[record.count] = text;
        ++record.count;
    }
}

// The date in the C library's fixed form, such as "Tue Dec 22 03:12:45 2026".
void writeDate(FILE* report) {
    std::time_t now = std::time(nullptr);
    char text[64] = "";
    std::tm* local = std::localtime(&now);
    if (local != nullptr)
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", local);
    std::fprintf(report, "%s\n", text);
}

void writeReportHeader(FILE* report, const char* fileName) {
    std::fprintf(report, "RESULT OF BENCHMARK: %s\n", fileName);
    std::fprintf(report, "==============================================\n\n");
    writeDate(report);
    std::fprintf(report, "Version: %s\n", ENGINE_VERSION);
    std::fprintf(report, "Search time               = %d s\n", searchLimits.searchTime / 1000);
    std::fprintf(report, "Search depth              = %d\n", searchLimits.maxDepth);
    std::fprintf(report, "Hash table size           = %d MB\n", hashTableMegabytes());
    // The searches run with the book not allowed, so no warning about book probes belongs here.
    std::fprintf(report,
                 "pos   score   depth    knods      time    white        black  best move\n");
}

// Opens a file of FEN records for reading; a FIFO or anything else that is no regular file is
// refused at once rather than waited on. nullptr after the error line.
FILE* openFenFile(const char* fileName) {
    bool notRegular = false;
    FILE* file = openRegularFile(fileName, notRegular);
    if (file == nullptr) {
        char message[MESSAGE_SIZE];
        std::snprintf(message, sizeof message, "Quon> error opening file: %s%s", fileName,
                      notRegular ? " (not a regular file)" : "");
        printErrorLine(message);
    }
    return file;
}

} // namespace

int readFenFromFile(const char* fileName, int n, char* whiteName, char* blackName,
                    bool* entryFound) {
    whiteName[0] = '\0';
    blackName[0] = '\0';
    if (entryFound != nullptr)
        *entryFound = false;
    char message[MESSAGE_SIZE];
    FILE* file = openFenFile(fileName);
    if (file == nullptr)
        return 0;
    const int wanted = n == 0 ? 1 : n;
    int found = 0;
    char word[WORD_SIZE];
    while (readStreamWord(file, word, WORD_SIZE)) {
        if (std::strcmp(word, "[White") == 0) {
            if (readStreamWord(file, word, WORD_SIZE))
                nameFromTagValue(word, whiteName);
        } else if (std::strcmp(word, "[Black") == 0) {
            if (readStreamWord(file, word, WORD_SIZE))
                nameFromTagValue(word, blackName);
        } else if (std::strcmp(word, "[FEN") == 0 && ++found == wanted) {
            if (entryFound != nullptr)
                *entryFound = true;
            FenRecord record;
            readFenTag(file, record);
            std::fclose(file);
            std::printf("Quon> fen #%d in %s:\n\n %.*s\n", n, fileName, FEN_TAG_PLACEMENT_SIZE - 2,
                        record.field[0].c_str());
            std::printf(" [White: %s\n", whiteName);
            std::printf(" [Black: %s\n", blackName);
            std::printf(record.field[1] == "w" ? " wt to move next\n\n" : " bl to move next\n\n");
            std::fflush(stdout);
            // Tested before the game is touched: a refused position keeps the game as it was.
            if (findFenFault(record) == nullptr) {
                newGame();
                setupFromFenFields(record);
                return 1;
            }
            std::snprintf(message, sizeof message, "Quon> illegal position in fen #%d of %s", n,
                          fileName);
            printErrorLine(message);
            return 0;
        }
    }
    std::fclose(file);
    std::snprintf(message, sizeof message, "Quon> only %d fens present in %s, fen #%d not found",
                  found, fileName, n);
    printErrorLine(message);
    return 0;
}

void runBenchmark(const char* fileName) {
    // Both files are tried before anything changes, so that a benchmark that cannot run costs
    // neither the position, nor the table, nor an earlier report.
    char message[MESSAGE_SIZE];
    FILE* positions = openFenFile(fileName);
    if (positions == nullptr)
        return;
    std::fclose(positions);
    // The report is written beside the earlier one and takes its place only when complete, so
    // that a run that is interrupted or cannot write keeps the earlier report. A directory of
    // the report's name could not be replaced at the end: it is refused before the searches.
    char aside[REPORT_ASIDE_SIZE];
    asideNameOf(BENCH_REPORT_NAME, aside, sizeof aside);
    struct stat existing;
    const bool directory = stat(BENCH_REPORT_NAME, &existing) == 0 && S_ISDIR(existing.st_mode);
    FILE* report = directory ? nullptr : std::fopen(aside, "w");
    if (report == nullptr) {
        std::snprintf(message, sizeof message, "Quon> error opening file: %s", BENCH_REPORT_NAME);
        printErrorLine(message);
        return;
    }
    newGame();
    clearHash();
    writeReportHeader(report, fileName);

    long long nodeTotal = 0;
    long long timeTotal = 0;
    MoveList line;
    char whiteName[PLAYER_NAME_SIZE];
    char blackName[PLAYER_NAME_SIZE];
    for (int n = 1;; ++n) {
        bool entryFound = false;
        if (readFenFromFile(fileName, n, whiteName, blackName, &entryFound) != 1) {
            if (!entryFound)
                break;
            // The reader has said why; the row keeps the entry's place and the run goes on.
            std::fprintf(report, "%3d. %-33s %10s %10s\n", n, "position cannot be read", whiteName,
                         blackName);
            newGame();
            continue;
        }
        displayBoard();
        const int score = searchPosition(line, 0);
        const int milliseconds = elapsedTime();
        char moveText[SAN_TEXT_SIZE] = "";
        if (!line.empty())
            moveToSanText(line, 0, moveText);
        std::fprintf(report, "%3d. %6.2f    %2d     %6llu %9.3f %10s %10s %10s\n", n, score / 100.0,
                     line.size(), static_cast<unsigned long long>(searchedNodes() / 1000),
                     milliseconds / 1000.0, whiteName, blackName, moveText);
        nodeTotal += static_cast<long long>(searchedNodes());
        timeTotal += milliseconds;
        line.clear();
        newGame();
    }

    std::fprintf(report, "total:               %7lld %9.3f \n", nodeTotal / 1000,
                 static_cast<double>(timeTotal) / 1000.0);
    // Searches too fast for the millisecond clock count as one millisecond: a lower bound.
    std::fprintf(report, "average search speed: %4lld knods/s \n",
                 nodeTotal / (timeTotal > 0 ? timeTotal : 1));
    const int error = replaceWithAside(report, 0, aside, BENCH_REPORT_NAME);
    if (error != 0) {
        std::snprintf(message, sizeof message,
                      "Quon> error writing file: %s (%s), the earlier report stays",
                      BENCH_REPORT_NAME, std::strerror(error));
        printErrorLine(message);
    }
}

void readFenCommand(const char* arguments) {
    char fileName[FILE_NAME_SIZE] = "";
    int n = 0;
    const char* rest = arguments;
    // An absent or unreadable number leaves n at 0: the first position.
    if (readWord(arguments, fileName, FILE_NAME_SIZE, &rest) > 0)
        readInteger(rest, n);
    char whiteName[PLAYER_NAME_SIZE];
    char blackName[PLAYER_NAME_SIZE];
    // Without a position to read the game starts afresh, as it always has; a position read
    // and refused leaves it alone.
    bool entryFound = false;
    if (readFenFromFile(fileName, n, whiteName, blackName, &entryFound) != 1 && !entryFound)
        newGame();
}

void benchCommand(const char* arguments) {
    char fileName[FILE_NAME_SIZE] = "";
    readWord(arguments, fileName, FILE_NAME_SIZE);
    runBenchmark(fileName);
}
