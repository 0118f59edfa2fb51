// Reading the ini file into the shared command buffer and applying its keys.
#include "startup/iniFile.h"

#include <cstdio>
#include <cstring>

#include "book/state.h"
#include "commands/dispatch.h"
#include "commands/xboard.h"
#include "eval/state.h"
#include "notation/textInput.h"
#include "search/profile.h"
#include "search/state.h"
#include "search/transTable.h"
#include "startup/dataFiles.h"
#include "startup/state.h"

namespace {

// A book name that would not fit the book's name field is refused with one line, and the
// name in effect stays as it was.
void setBookName(const char* value) {
    char word[FILE_NAME_SIZE];
    if (readWord(value, word, FILE_NAME_SIZE) == 0)
        return;
    char name[BOOK_NAME_SIZE];
    int length = std::snprintf(name, sizeof name, "%s%s", programPath, word);
    if (length < 0 || length >= BOOK_NAME_SIZE) {
        printErrorLine("Warning: book file name too long, ignored");
        return;
    }
    std::memcpy(bookState.fileName, name, static_cast<size_t>(length) + 1);
}

// An unknown profile name is refused with one line; the profile in force stays.
void setProfileFromIni(const char* value) {
    char word[PROFILE_NAME_SIZE];
    if (readWord(value, word, PROFILE_NAME_SIZE) == 0)
        return;
    int profile = findSearchProfile(word);
    if (profile < 0)
        printErrorLine("Warning: unknown search profile, ignored");
    else
        setSearchProfile(profile);
}

// The developer's switch between the network and the hand-written evaluation of the Strong
// profile; another word is refused with one line.
void setStrongEvalFromIni(const char* value) {
    char word[PROFILE_NAME_SIZE];
    if (readWord(value, word, PROFILE_NAME_SIZE) == 0)
        return;
    if (std::strcmp(word, "hand") != 0 && std::strcmp(word, "network") != 0) {
        printErrorLine("Warning: unknown evaluation (hand or network), ignored");
        return;
    }
    strongEvalNetwork = std::strcmp(word, "network") == 0;
    setSearchProfile(searchProfile);
}

// The developer's override of one Strong-profile technique: "strongswitch NAME on|off".
void setStrongSwitchFromIni(const char* value) {
    char name[PROFILE_NAME_SIZE * 2];
    const char* rest = value;
    char word[PROFILE_NAME_SIZE];
    if (readWord(value, name, sizeof name, &rest) == 0 || readWord(rest, word, sizeof word) == 0 ||
        (std::strcmp(word, "on") != 0 && std::strcmp(word, "off") != 0) ||
        !overrideStrongSwitch(name, std::strcmp(word, "on") == 0))
        printErrorLine("Warning: unknown search switch or value (on or off), ignored");
}

// The keys whose lines go to the dispatcher whole. They follow the value keys in the order of
// tests and cannot overlap one another, so they are tested together.
bool isCommandLine(const char* line) {
    return startsWith(line, "time") || startsWith(line, "depth") ||
           std::strcmp(line, "easy") == 0 || std::strcmp(line, "hard") == 0 ||
           startsWith(line, "resignthreshold") || startsWith(line, "endgame") ||
           startsWith(line, "elo");
}

} // namespace

// The keys are tested in this order and the first match wins; "easy" and "hard" must be the
// whole line.
int treatIniLine(const char* line) {
    int value;
    if (startsWith(line, "book")) {
        setBookName(line + 4);
    } else if (startsWith(line, "threshold")) {
        if (readInteger(line + 9, value))
            bookState.bookThreshold = value;
    } else if (startsWith(line, "selectivity")) {
        if (readInteger(line + 11, value))
            bookState.bookSelectivity = value;
    } else if (startsWith(line, "memory")) {
        if (readInteger(line + 6, value))
            setHashEntriesFromMegabytes(value);
    } else if (startsWith(line, "profile")) {
        setProfileFromIni(line + 7);
    } else if (startsWith(line, "threads")) {
        setSearchThreadsFromText("threads", line + 7);
    } else if (startsWith(line, "strongswitch")) {
        setStrongSwitchFromIni(line + 12);
    } else if (startsWith(line, "strongeval")) {
        setStrongEvalFromIni(line + 10);
    } else if (startsWith(line, "evalfile")) {
        readWord(line + 8, evalFileName, FILE_NAME_SIZE);
    } else if (isCommandLine(line)) {
        return executeCommand(line);
    }
    return 1;
}

bool composePath(const char* name, char* path) {
    int length = std::snprintf(path, FILE_NAME_SIZE, "%s%s", programPath, name);
    return length >= 0 && length < FILE_NAME_SIZE;
}

// A last line without a line feed is treated like the others when the file ends, so that a
// file saved without a final line end loses nothing.
void readIniFile() {
    bool notRegular = false;
    FILE* file = openIniFile(notRegular);
    if (notRegular) {
        char text[FILE_NAME_SIZE + 64];
        std::snprintf(text, sizeof text, "Warning: ini file %s is not a regular file, ignored",
                      iniFileName);
        printErrorLine(text);
        return;
    }
    if (!file) {
        std::printf("Warning: ini file %s not found!\n", iniFileName);
        std::printf("path is %s\n\n", programPath);
        std::fflush(stdout);
        return;
    }
    commandLength = 0;
    bool reading = true;
    while (reading && readLine(file, commandBuffer, COMMAND_BUFFER_SIZE, commandLength)) {
        commandLength = 0;
        reading = treatIniLine(commandBuffer) != 0;
    }
    if (reading && commandLength > 0) {
        commandBuffer[commandLength] = 0;
        commandLength = 0;
        treatIniLine(commandBuffer);
    }
    commandLength = 0;
    std::fclose(file);
}
