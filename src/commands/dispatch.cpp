// The order of tests, the matching rules and the shared argument readers.
#include "commands/dispatch.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/console.h"
#include "commands/diagnostics.h"
#include "commands/fenFile.h"
#include "commands/pgnExport.h"
#include "commands/setupMode.h"
#include "commands/state.h"
#include "commands/strengthSetting.h"
#include "commands/uci.h"
#include "commands/xboard.h"
#include "notation/state.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/strength.h"
#include "startup/state.h"

namespace {

// Adapters for the routines of other subsystems that take no argument text.
void attacksCommand(const char*) {
    showAttacks();
}
void bitboardCommand(const char*) {
    bitboardMenu();
}
void hashLookupCommand(const char*) {
    hashLookup();
}
void setupCommand(const char*) {
    setupMode();
}
void speedTestCommand(const char*) {
    speedTest();
}

// For a row limited to one dialogue the result is an equality of two truths. With xboardMode 0 a
// CONSOLE_ONLY row gives true == true and is taken, while an XBOARD_ONLY row gives false == true
// and is passed over; any other xboardMode value swaps the two.
bool takesDialogue(Dialogue dialogue) {
    return dialogue == BOTH_DIALOGUES ||
           (dialogue == CONSOLE_ONLY) == (searchLimits.xboardMode == 0);
}

} // namespace

// Only prefix rows can take a line meant for a later row, so their places matter: the exact
// "moves" stands before the prefix "move", and in the xboard dialogue "sd" and "st" take every
// line that begins with those letters.
const CommandRow COMMAND_TABLE[] = {
    {"?", nullptr, EXACT_MATCH, XBOARD_ONLY, xboardMoveNow},
    {".", nullptr, EXACT_MATCH, XBOARD_ONLY, xboardStatus},
    {"accepted", nullptr, PREFIX_MATCH, XBOARD_ONLY, ignoreCommand},
    {"help", nullptr, EXACT_MATCH, CONSOLE_ONLY, helpCommand},
    {"analyze", nullptr, EXACT_MATCH, BOTH_DIALOGUES, analyzeCommand},
    {"attacks", nullptr, EXACT_MATCH, CONSOLE_ONLY, attacksCommand},
    {"bench", nullptr, PREFIX_MATCH, BOTH_DIALOGUES, benchCommand},
    {"bk", nullptr, EXACT_MATCH, BOTH_DIALOGUES, ignoreCommand},
    {"black", nullptr, EXACT_MATCH, BOTH_DIALOGUES, blackCommand},
    {"book", nullptr, EXACT_MATCH, CONSOLE_ONLY, bookCommand},
    {"cc", nullptr, EXACT_MATCH, CONSOLE_ONLY, computerGameCommand},
    {"db", nullptr, EXACT_MATCH, CONSOLE_ONLY, bitboardCommand},
    {"depth", nullptr, PREFIX_MATCH, CONSOLE_ONLY, depthCommand},
    {"computer", nullptr, EXACT_MATCH, XBOARD_ONLY, ignoreCommand},
    {"cores", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardCores},
    {"dh", nullptr, EXACT_MATCH, BOTH_DIALOGUES, statisticsToggle},
    {"ds", nullptr, EXACT_MATCH, BOTH_DIALOGUES, signaturesToggle},
    {"draw", nullptr, EXACT_MATCH, XBOARD_ONLY, xboardDraw},
    {"d", nullptr, EXACT_MATCH, BOTH_DIALOGUES, displayCommand},
    {"easy", nullptr, EXACT_MATCH, BOTH_DIALOGUES, easyCommand},
    {"elo", nullptr, PREFIX_MATCH, BOTH_DIALOGUES, eloCommand},
    {"exit", nullptr, EXACT_MATCH, BOTH_DIALOGUES, exitCommand},
    {"quit", nullptr, EXACT_MATCH, BOTH_DIALOGUES, quitCommand},
    {"force", nullptr, EXACT_MATCH, XBOARD_ONLY, xboardForce},
    {"game", nullptr, EXACT_MATCH, BOTH_DIALOGUES, gameCommand},
    {"go", nullptr, EXACT_MATCH, BOTH_DIALOGUES, goCommand},
    {"hard", nullptr, EXACT_MATCH, BOTH_DIALOGUES, hardCommand},
    {"hashclear", nullptr, EXACT_MATCH, BOTH_DIALOGUES, hashClearCommand},
    {"hashlookup", nullptr, EXACT_MATCH, BOTH_DIALOGUES, hashLookupCommand},
    {"hashsize", nullptr, PREFIX_MATCH, BOTH_DIALOGUES, hashSizeCommand},
    {"hint", nullptr, EXACT_MATCH, BOTH_DIALOGUES, hintCommand},
    {"moves", nullptr, EXACT_MATCH, CONSOLE_ONLY, movesCommand},
    {"move", nullptr, PREFIX_MATCH, CONSOLE_ONLY, moveCommand},
    {"ics", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardIcs},
    {"level", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardLevel},
    {"memory", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardMemory},
    {"name", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardName},
    {"new", nullptr, EXACT_MATCH, BOTH_DIALOGUES, newCommand},
    {"nopost", nullptr, EXACT_MATCH, BOTH_DIALOGUES, noPostCommand},
    {"option", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardOption},
    {"otim", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardOtim},
    {"pause", nullptr, EXACT_MATCH, XBOARD_ONLY, ignoreCommand},
    {"ping", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardPing},
    {"playother", nullptr, EXACT_MATCH, XBOARD_ONLY, xboardPlayother},
    {"ponder", nullptr, EXACT_MATCH, BOTH_DIALOGUES, ponderCommand},
    {"post", nullptr, EXACT_MATCH, BOTH_DIALOGUES, postCommand},
    {"profile", nullptr, PREFIX_MATCH, CONSOLE_ONLY, profileCommand},
    {"protover", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardProtover},
    {"random", nullptr, EXACT_MATCH, XBOARD_ONLY, ignoreCommand},
    {"rating", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardRating},
    {"readfen", nullptr, PREFIX_MATCH, BOTH_DIALOGUES, readFenCommand},
    {"rejected", nullptr, PREFIX_MATCH, XBOARD_ONLY, ignoreCommand},
    {"remove", nullptr, EXACT_MATCH, BOTH_DIALOGUES, removeCommand},
    {"resignthreshold", nullptr, PREFIX_MATCH, BOTH_DIALOGUES, resignThresholdCommand},
    {"result", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardResult},
    {"resume", nullptr, EXACT_MATCH, XBOARD_ONLY, ignoreCommand},
    {"save", nullptr, PREFIX_MATCH, CONSOLE_ONLY, saveCommand},
    {"sd", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardSd},
    {"r", nullptr, EXACT_MATCH, CONSOLE_ONLY, rotateCommand},
    {"setboard", nullptr, PREFIX_MATCH, BOTH_DIALOGUES, setboardCommand},
    {"setup", nullptr, EXACT_MATCH, CONSOLE_ONLY, setupCommand},
    {"speedtest", nullptr, EXACT_MATCH, CONSOLE_ONLY, speedTestCommand},
    {"st", nullptr, PREFIX_MATCH, XBOARD_ONLY, xboardSt},
    {"time", nullptr, PREFIX_MATCH, BOTH_DIALOGUES, timeCommand},
    {"undo", nullptr, EXACT_MATCH, BOTH_DIALOGUES, undoCommand},
    {"usermove", nullptr, PREFIX_MATCH, XBOARD_ONLY, userMoveCommand},
    {"uci", nullptr, EXACT_MATCH, CONSOLE_ONLY, uciCommand},
    {"variant", nullptr, EXACT_MATCH, XBOARD_ONLY, ignoreCommand},
    {"white", nullptr, EXACT_MATCH, BOTH_DIALOGUES, whiteCommand},
    {"xboard", nullptr, EXACT_MATCH, CONSOLE_ONLY, xboardCommand},
    {nullptr, nullptr, ANY_LINE, BOTH_DIALOGUES, userMoveCommand},
};

// Counts the catch-all row as well. It has to be worked out here, after the initializer, because
// the header declares the array without a bound and sizeof cannot be applied to it there.
const int COMMAND_ROWS = sizeof COMMAND_TABLE / sizeof COMMAND_TABLE[0];

// The first matching row wins. Comparison is case-sensitive and trims nothing, so "help " with a
// trailing blank misses the exact row "help" and ends at the catch-all. On a match, arguments
// points into the caller's line rather than to a copy, and so lives only as long as that buffer.
const CommandRow* findCommandRow(const char* line, const char*& arguments) {
    for (const CommandRow& row : COMMAND_TABLE) {
        // A keyword of the other dialogue is not an error but simply no keyword: "help" typed in
        // the xboard dialogue passes every row and reaches userMoveCommand as a whole line.
        if (!takesDialogue(row.dialogue))
            continue;
        switch (row.kind) {
        case EXACT_MATCH:
            // The alternative may be nullptr, which strcmp must not be given, so it is tested
            // first.
            if (std::strcmp(line, row.keyword) == 0 ||
                (row.alternative && std::strcmp(line, row.alternative) == 0)) {
                // Points at the line's terminating NUL, so that a handler gets an empty text it
                // can read and not a null pointer.
                arguments = line + std::strlen(line);
                return &row;
            }
            break;
        // No word boundary is required after the keyword: in the console "depth 8" hands over " 8"
        // with its blank, and "depth8" hands over "8". Handlers must cope with both forms.
        case PREFIX_MATCH: {
            size_t length = std::strlen(row.keyword);
            // A line shorter than the keyword is no match, since strncmp stops at the line's NUL:
            // "dep" does not select "depth".
            if (std::strncmp(line, row.keyword, length) == 0) {
                arguments = line + length;
                return &row;
            }
            break;
        }
        // The keyword is nullptr in such a row, so nothing may be compared here. A line such as
        // "e2e4" arrives at the handler unshortened. Any row placed after this one would never be
        // reached.
        case ANY_LINE:
            arguments = line;
            return &row;
        }
    }
    // Reached only if the table has no catch-all row open to both dialogues; arguments is then
    // left as the caller set it.
    return nullptr;
}

// The input loop relies on commandLength being 0 afterwards: that is what ends its calls on
// one buffer. The line itself is read, never kept and never written.
int executeCommand(const char* line) {
    // An empty line would otherwise fall through to the catch-all and be handled as a move. It
    // still passes through the two steps below.
    if (line[0] != 0) {
        const char* arguments = nullptr;
        const CommandRow* row = findCommandRow(line, arguments);
        // The row is already chosen when the handler runs, so a handler that changes xboardMode
        // affects the lookup of the next line, not of this one.
        if (row)
            row->handler(arguments);
    }
    // Cleared after the handler, so the 0 holds whatever the handler did with commandLength.
    commandLength = 0;
    // The analysis goes on between the interface's lines.
    continueAnalysis();
    return 1;
}

void resetSettings() {
    // With this at 0, findCommandRow tests the console's rows again and skips those of xboard.
    searchLimits.xboardMode = 0;
    errorLinePrefix = "";
    computerSide = 0;
    searchLimits.postMode = 1;
    ponderMode = 1;
    showStatistics = 0;
    showSignatures = 0;
    // Milliseconds: the benchmark's header divides this by 1000 and shows 15 s.
    searchLimits.searchTime = 15000;
    searchLimits.maxDepth = 32;
    // The lowest value the "Resign Threshold" option accepts, which stands for "off".
    resignThreshold = -99999;
    drawThreshold = -80;
    lastScore = 0;
    searchLimits.engineClock = searchLimits.opponentClock = 0;
    movesPerTimeControl = searchLimits.timeIncrement = 0;
    engineRating = opponentRating = 0;
    // Only the first character is cleared; that is enough to make both texts empty.
    opponentName[0] = hostName[0] = '\0';
    searchLimits.moveNow = 0;
    searchLimits.xboardTiming = TIME_OWN_SETTING;
    resignSent = 0;
    analyzeMode = analysisFinished = 0;
    // Set through the same function as the "Search Profile" option, not by writing searchProfile
    // directly.
    setSearchProfile(DEFAULT_PROFILE);
    // The top of the "UCI_Elo" range, with the limit itself switched off on the next line.
    strengthElo = FULL_STRENGTH;
    strengthLimited = 0;
    setStrength(0);
}
