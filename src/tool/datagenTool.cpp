// quon-tool datagen: self-play games of the Strong profile at a fixed node budget per move,
// writing the quiet positions with the search's score and the game's result as training records
// for the network (the record layout is in eval/trainingRecord.h).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "commands/state.h"
#include "eval/network.h"
#include "eval/pawnHash.h"
#include "eval/state.h"
#include "eval/trainingRecord.h"
#include "notation/sanNotation.h"
#include "search/alphaBeta.h"
#include "search/clock.h"
#include "search/gameEnd.h"
#include "search/iterate.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/transTable.h"
#include "tool/tool.h"

namespace {

constexpr int DEFAULT_NODES = 5000;
constexpr int DEFAULT_HASH_MB = 16;
// Scores beyond this are mates: such positions are not written.
constexpr int MATE_BOUND = 9900;
// A game whose score stays beyond ADJUDICATE_SCORE for ADJUDICATE_PLIES plies in a row is
// won for that side; one longer than MAX_GAME_PLIES is a draw.
constexpr int ADJUDICATE_SCORE = 1500;
constexpr int ADJUDICATE_PLIES = 6;
constexpr int MAX_GAME_PLIES = 400;
// Opening: up to this many plies of a book line, then a few random legal plies.
constexpr int MAX_BOOK_PLIES = 12;
constexpr int MIN_RANDOM_PLIES = 2;
constexpr int MAX_RANDOM_PLIES = 6;
// A start whose score after the opening exceeds this is played again from another start.
constexpr int UNBALANCED_START = 300;
constexpr int PROGRESS_SECONDS = 10;

// The initial values stand for options not given on the command line. The directory and the number
// of positions have no usable default and come from the first two arguments.
struct DatagenOptions {
    std::string directory;
    std::string openings;
    long long positions = 0;
    int nodes = DEFAULT_NODES;
    int workers = 1;
    uint64_t seed = 1;
    bool networkEval = false;
    std::string evalFile;
};

// Gives 0 to bound - 1 and advances state, so the order of the calls decides which game a seed
// produces. For example, a drawn value of 17 with bound 5 gives 2. bound must be above 0, which is
// why playOpening tests for an empty book and an empty move list first.
int randomBelow(uint64_t& state, int bound) {
    return static_cast<int>(nextSplitMix(state) % static_cast<uint64_t>(bound));
}

// The move texts of every line of a PGN file, move numbers and results left out.
std::vector<std::vector<std::string>> readOpeningLines(const std::string& path) {
    std::vector<std::vector<std::string>> lines;
    // A file that cannot be opened gives no lines, and playOpening then starts games with random
    // plies alone.
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return lines;
    char text[1024];
    std::vector<std::string> current;
    while (std::fgets(text, sizeof text, file) != nullptr) {
        // A tag line closes the moves gathered so far. The further tags of the same header find
        // current empty and add nothing, so a game's moves are stored once.
        if (text[0] == '[') {
            if (!current.empty())
                lines.push_back(current);
            current.clear();
            continue;
        }
        for (char* word = std::strtok(text, " \t\r\n"); word != nullptr;
             word = std::strtok(nullptr, " \t\r\n")) {
            // Drops move numbers and results: "12." has a dot, "1-0" and "1/2-1/2" have a hyphen.
            // Castling also has a hyphen and is let through by the "O-O" test, which covers
            // "O-O-O" too. A word with a dot is dropped whole, so a number must be set apart from
            // its move by a space.
            if (std::strchr(word, '.') != nullptr || std::strcmp(word, "*") == 0 ||
                std::strchr(word, '-') != nullptr) {
                if (std::strncmp(word, "O-O", 3) != 0)
                    continue;
            }
            current.push_back(word);
        }
    }
    // The last game has no tag line after it, so its moves are stored here.
    if (!current.empty())
        lines.push_back(current);
    std::fclose(file);
    return lines;
}

// Searches the board with the node budget; line[0] is the move (empty when there is none) and
// the score is from the side to move's view.
int searchWithBudget(MoveList& line, int nodes) {
    searchLimits.searchNodeLimit = static_cast<uint64_t>(nodes);
    // Score and line are reset so that a search that finds no move cannot hand back the values of
    // the one before; callers test line.empty() for that case.
    lastScore = 0;
    line.clear();
    searchPosition(line, 0);
    return lastScore;
}

// Plays the start of a game: part of a book line and a few random legal plies. False when a
// position without legal moves was reached.
bool playOpening(const std::vector<std::vector<std::string>>& book, uint64_t& state) {
    MoveList legal;
    MoveList candidates;
    if (!book.empty()) {
        const std::vector<std::string>& bookLine = book[randomBelow(state, book.size())];
        // Draws 0 to 12 plies, so a game may also leave the book at once. The loop stops earlier
        // when the line is shorter.
        int plies = randomBelow(state, MAX_BOOK_PLIES + 1);
        for (int ply = 0; ply < plies && ply < static_cast<int>(bookLine.size()); ++ply) {
            generateLegalMoves(legal);
            int index = 0;
            // A text that does not name one legal move ends the book part without failing the
            // opening; the random plies go on from the position reached.
            if (findSanMove(legal, bookLine[ply].c_str(), index, candidates) != SanReading::FOUND)
                break;
            makeMove(legal, index);
        }
    }
    // 2 plus a draw from 0 to 4 gives 2 to 6 random plies.
    int randomPlies =
        MIN_RANDOM_PLIES + randomBelow(state, MAX_RANDOM_PLIES - MIN_RANDOM_PLIES + 1);
    for (int ply = 0; ply < randomPlies; ++ply) {
        generateLegalMoves(legal);
        if (legal.empty())
            return false;
        makeMove(legal, randomBelow(state, legal.size()));
    }
    // The last random ply may have ended the game, so the side to move is checked once more before
    // the position is accepted as a start.
    generateLegalMoves(legal);
    return !legal.empty();
}

// One game from a fresh start; its records (result filled in) are appended to records.
void playGame(const DatagenOptions& options, const std::vector<std::vector<std::string>>& book,
              uint64_t& state, std::vector<TrainingRecord>& records) {
    MoveList line;
    // Repeats until a start is playable and balanced. state has moved on after a rejected start,
    // so the next attempt draws new numbers instead of repeating the same opening. The hash table
    // is cleared for each attempt, so entries from the previous game do not carry over.
    for (;;) {
        newGame();
        clearHash();
        if (!playOpening(book, state))
            continue;
        int score = searchWithBudget(line, options.nodes);
        if (score < UNBALANCED_START && score > -UNBALANCED_START && !line.empty())
            break;
    }
    // Marks where this game's records begin: the result is known only at the end and is then
    // filled in from here on, leaving earlier records in the vector alone.
    size_t first = records.size();
    // The draw stands unless findGameResult names a winner or the score is adjudicated. Reaching
    // the ply limit or having no move to play therefore leaves the game drawn.
    int result = RESULT_DRAW;
    int winningPlies = 0;
    int winningSide = 0;
    for (int ply = 0;; ++ply) {
        const char* end = findGameResult();
        if (end != nullptr) {
            if (std::strncmp(end, "1-0", 3) == 0)
                result = RESULT_WHITE_WINS;
            else if (std::strncmp(end, "0-1", 3) == 0)
                result = RESULT_BLACK_WINS;
            break;
        }
        if (ply >= MAX_GAME_PLIES)
            break;
        int score = searchWithBudget(line, options.nodes);
        if (line.empty())
            break;
        // Copied out because generateLegalMoves refills line further down, before the move is
        // looked up.
        Move move = line[0];
        // The search scores for the side to move, while records and adjudication use White's view:
        // a score of 40 with Black to move becomes -40.
        int whiteScore = board.sideToMove == WHITE_SIDE ? score : -score;
        // Quiet means that the best move neither captures nor promotes and that isInCheck reports
        // no check. A promotion field equal to the moving piece counts as no promotion.
        bool quiet = move.captured() == 0 &&
                     (move.promotion() == 0 || move.promotion() == move.piece()) && !isInCheck();
        // Packed before the move is made, so that the record holds the position the score belongs
        // to.
        if (quiet && whiteScore < MATE_BOUND && whiteScore > -MATE_BOUND)
            records.push_back(packTrainingRecord(whiteScore, plyCount));
        int side = whiteScore > 0 ? 1 : -1;
        if (whiteScore >= ADJUDICATE_SCORE || whiteScore <= -ADJUDICATE_SCORE) {
            // Counts plies in a row with the same side far ahead. White scores of 1600, 1700 and
            // 1400 give 1, 2 and 0; a swing from 1600 to -1600 starts again at 1 for the other
            // side. The sixth ply in a row ends the game.
            winningPlies = side == winningSide ? winningPlies + 1 : 1;
            winningSide = side;
        } else {
            winningPlies = 0;
        }
        if (winningPlies >= ADJUDICATE_PLIES) {
            result = winningSide > 0 ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
            break;
        }
        // makeMove takes a list and an index, so the searched move is looked up in a fresh list of
        // the legal moves. If it is not there, the game ends.
        generateLegalMoves(line);
        int index = 0;
        while (index < line.size() && !sameMove(line[index], move))
            ++index;
        if (index == line.size())
            break;
        makeMove(line, index);
    }
    for (size_t i = first; i < records.size(); ++i)
        records[i].result = static_cast<uint8_t>(result);
}

// Workers and parent find each other's files through these names, so both must build them here:
// directory "out", worker 3 and ".bin" give "out/worker3.bin".
std::string workerPath(const DatagenOptions& options, int worker, const char* suffix) {
    return options.directory + "/worker" + std::to_string(worker) + suffix;
}

// Whole records only: a tail left by a killed run is cut off. Returns the records kept.
long long trimToWholeRecords(const std::string& path) {
    struct stat info {};
    // A missing file counts as 0 records, the normal case on a first run; -1 is kept for a tail
    // that could not be cut off.
    if (stat(path.c_str(), &info) != 0)
        return 0;
    // Integer division drops the partial record: with R bytes a record, a file of 2R + 5 bytes
    // gives 2 and is cut to 2R. Without the cut, appended records would start in the middle of one
    // and be misread.
    long long whole = info.st_size / TRAINING_RECORD_BYTES;
    if (whole * TRAINING_RECORD_BYTES != info.st_size &&
        truncate(path.c_str(), whole * TRAINING_RECORD_BYTES) != 0)
        return -1;
    return whole;
}

bool writeAll(int descriptor, const unsigned char* bytes, size_t length) {
    while (length > 0) {
        // write may take fewer bytes than asked: if 600 of 1000 are taken, the next pass offers
        // the remaining 400. A length of 0, from a game without quiet positions, succeeds without
        // a call.
        ssize_t written = write(descriptor, bytes, length);
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// One worker: plays games until its file holds target records, writing each game's records
// in one append and its own progress line ("games G positions P") after each game.
int runWorker(const DatagenOptions& options, int worker, long long target) {
    std::string dataPath = workerPath(options, worker, ".bin");
    long long have = trimToWholeRecords(dataPath);
    if (have < 0) {
        std::printf("Error: cannot trim %s\n", dataPath.c_str());
        return 1;
    }
    int descriptor = open(dataPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (descriptor < 0) {
        std::printf("Error: cannot open %s\n", dataPath.c_str());
        return 1;
    }
    std::vector<std::vector<std::string>> book = readOpeningLines(options.openings);
    // A resumed worker goes on with other games than the ones it already wrote.
    uint64_t state = options.seed * 1000003ULL + static_cast<uint64_t>(worker) * 7919ULL +
                     static_cast<uint64_t>(have);
    std::vector<TrainingRecord> records;
    std::vector<unsigned char> bytes;
    long long games = 0;
    std::string progressPath = workerPath(options, worker, ".progress");
    // A worker whose file already holds its share ends at once with status 0. Games are appended
    // whole, so the target can be passed: with a target of 334 and 300 on file, a game of 60
    // records gives 360.
    while (have < target) {
        records.clear();
        playGame(options, book, state, records);
        bytes.resize(records.size() * TRAINING_RECORD_BYTES);
        for (size_t i = 0; i < records.size(); ++i)
            encodeTrainingRecord(records[i], &bytes[i * TRAINING_RECORD_BYTES]);
        if (!writeAll(descriptor, bytes.data(), bytes.size())) {
            std::printf("Error: writing %s failed\n", dataPath.c_str());
            close(descriptor);
            return 1;
        }
        // Counted after the write has succeeded, so the progress line does not run ahead of the
        // file. Positions include those of earlier runs, games count this run alone.
        have += static_cast<long long>(records.size());
        ++games;
        FILE* progress = std::fopen(progressPath.c_str(), "w");
        if (progress != nullptr) {
            std::fprintf(progress, "games %lld positions %lld\n", games, have);
            std::fclose(progress);
        }
    }
    close(descriptor);
    return 0;
}

// Runs in the parent before the workers are forked, so that each starts with its own copy of the
// prepared tables and settings. Failure here ends the whole program.
void prepareEngine(const DatagenOptions& options) {
    initialiseForTool();
    // The size has to be set before allocateHashTable is called.
    hashEntries = hashEntriesForMegabytes(DEFAULT_HASH_MB);
    if (!allocatePawnTable(PAWN_TABLE_START_ENTRIES) || !allocateHashTable()) {
        std::printf("Error: not enough memory for the hash tables\n");
        std::exit(1);
    }
    // Nothing typed may cut a search short, and nothing is printed per move.
    if (std::freopen("/dev/null", "r", stdin) == nullptr)
        std::exit(1);
    strongEvalNetwork = options.networkEval;
    setSearchProfile(STRONG_PROFILE);
    // Depth and time are set wide so that the node limit, which searchWithBudget sets before each
    // search, is what bounds it.
    searchLimits.maxDepth = 64;
    searchLimits.searchTime = INT_MAX;
    searchLimits.postMode = 0;
    xboardThinking = 1;
}

int printDatagenUsage() {
    std::printf("usage: quon-tool datagen DIRECTORY POSITIONS [--nodes N] [--workers N] "
                "[--seed N] [--openings PGN] [--eval hand|network] [--evalfile FILE]\n");
    return 1;
}

bool readDatagenOptions(int argc, char** argv, DatagenOptions& options) {
    if (argc < 2)
        return false;
    options.directory = argv[0];
    options.positions = std::atoll(argv[1]);
    if (options.positions <= 0)
        return false;
    for (int i = 2; i < argc; ++i) {
        if (i + 1 >= argc)
            return false;
        // Options come in pairs: i moves on to the value and argv[i - 1] is the name. A name
        // without a value was refused just above.
        const char* value = argv[++i];
        if (std::strcmp(argv[i - 1], "--nodes") == 0)
            options.nodes = std::atoi(value);
        else if (std::strcmp(argv[i - 1], "--workers") == 0)
            options.workers = std::atoi(value);
        else if (std::strcmp(argv[i - 1], "--seed") == 0)
            options.seed = std::strtoull(value, nullptr, 10);
        else if (std::strcmp(argv[i - 1], "--openings") == 0)
            options.openings = value;
        else if (std::strcmp(argv[i - 1], "--eval") == 0 && findEvalChoice(value) >= 0)
            options.networkEval = findEvalChoice(value) == 1;
        else if (std::strcmp(argv[i - 1], "--evalfile") == 0)
            options.evalFile = value;
        else
            return false;
    }
    // atoi gives 0 for text that is not a number, so "--nodes abc" is refused here. The worker
    // count is also a divisor in datagenCommand.
    return options.nodes > 0 && options.workers > 0;
}

// Sums the workers' progress files.
void readProgress(const DatagenOptions& options, long long& games, long long& positions) {
    games = 0;
    positions = 0;
    for (int worker = 0; worker < options.workers; ++worker) {
        FILE* file = std::fopen(workerPath(options, worker, ".progress").c_str(), "r");
        if (file == nullptr)
            continue;
        long long g = 0;
        long long p = 0;
        // A worker empties its file before rewriting it, so the parent may read it in between.
        // Unless both numbers are read, that worker is left out of this report.
        if (std::fscanf(file, "games %lld positions %lld", &g, &p) == 2) {
            games += g;
            positions += p;
        }
        std::fclose(file);
    }
}

} // namespace

int datagenCommand(int argc, char** argv) {
    DatagenOptions options;
    if (!readDatagenOptions(argc, argv, options))
        return printDatagenUsage();
    mkdir(options.directory.c_str(), 0755);
    prepareEngine(options);
    if (!options.evalFile.empty() && !loadNetworkFile(options.evalFile.c_str()))
        return 1;
    // Rounded up so that the shares cover the request: 1000 positions for 3 workers give 334 each,
    // 1002 together.
    long long share = (options.positions + options.workers - 1) / options.workers;
    std::vector<pid_t> children;
    long long startRecords = 0;
    for (int worker = 0; worker < options.workers; ++worker) {
        // Trimmed before counting, so that startRecords holds what earlier runs left and the rate
        // below measures this run alone.
        long long have = trimToWholeRecords(workerPath(options, worker, ".bin"));
        startRecords += have > 0 ? have : 0;
        // Removes the line of an earlier run, whose games would otherwise be summed until this
        // worker finishes its first game.
        std::remove(workerPath(options, worker, ".progress").c_str());
        // Text still buffered at the fork would be copied into the child as well.
        std::fflush(stdout);
        pid_t child = fork();
        // The child ends inside this call and never reaches the parent's loops below.
        if (child == 0)
            std::_Exit(runWorker(options, worker, share));
        if (child < 0) {
            std::printf("Error: cannot start worker %d\n", worker);
            break;
        }
        children.push_back(child);
    }
    long long startTime = wallClockMilliseconds();
    std::string progressPath = options.directory + "/progress.txt";
    int running = static_cast<int>(children.size());
    int status = 0;
    long long lastReport = 0;
    while (running > 0) {
        sleep(1);
        for (pid_t& child : children) {
            int childStatus = 0;
            // WNOHANG keeps the parent from blocking on one worker while others end. A collected
            // child is set to 0 and skipped from then on, because waitpid would take 0 as a whole
            // process group.
            if (child > 0 && waitpid(child, &childStatus, WNOHANG) == child) {
                child = 0;
                --running;
                if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0)
                    status = 1;
            }
        }
        long long now = wallClockMilliseconds();
        // Reports are spaced by PROGRESS_SECONDS, but once the last worker has ended the test
        // fails and a final report is written.
        if (running > 0 && now - lastReport < PROGRESS_SECONDS * 1000LL)
            continue;
        lastReport = now;
        long long games = 0;
        long long written = 0;
        readProgress(options, games, written);
        long long made = 0;
        for (int worker = 0; worker < options.workers; ++worker) {
            struct stat info {};
            // Counted from the file sizes, which also covers workers without a progress file yet.
            if (stat(workerPath(options, worker, ".bin").c_str(), &info) == 0)
                made += info.st_size / TRAINING_RECORD_BYTES;
        }
        double seconds = static_cast<double>(wallClockMilliseconds() - startTime) / 1000.0;
        double rate = seconds > 0 ? static_cast<double>(made - startRecords) / seconds : 0;
        long long left = options.positions - made;
        // With 20000 positions left at 400 a second this gives 50 s. Whole games can carry the
        // total past the request, making left negative; the time is then 0.
        double secondsLeft = rate > 0 && left > 0 ? static_cast<double>(left) / rate : 0;
        FILE* progress = std::fopen(progressPath.c_str(), "w");
        if (progress != nullptr) {
            std::fprintf(progress,
                         "games %lld positions %lld positions/s %.0f per worker %.0f time left "
                         "%.0f s\n",
                         games, made, rate, rate / options.workers, secondsLeft);
            std::fclose(progress);
        }
    }
    return status;
}
