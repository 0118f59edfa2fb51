// Where the ini file and the book are found: the working directory first, then beside the
// program, then the installed data directory. Fills the search list of startup/state.
#include "startup/dataFiles.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "book/state.h"
#include "notation/fileInput.h"
#include "startup/state.h"

// The build names the installation's layout; these are its defaults.
#ifndef QUON_BIN_DIR
#define QUON_BIN_DIR "games"
#endif
#ifndef QUON_DATA_SUBDIR
#define QUON_DATA_SUBDIR "share/games/quon"
#endif
#ifndef QUON_DATA_DIR
#define QUON_DATA_DIR "/usr/local/share/games/quon"
#endif

namespace {

constexpr int JOINED_PATH_SIZE = DIRECTORY_SIZE + FILE_NAME_SIZE;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Copies text into the buffer of size bytes; false (buffer untouched) when it does not fit.
bool copyText(const char* text, char* buffer, int size) {
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(size))
        return false;
    std::memcpy(buffer, text, length + 1);
    return true;
}

bool joinPath(const char* directory, const char* name, char* path, int size) {
    const int length = std::snprintf(path, static_cast<size_t>(size), "%s%s", directory, name);
    return length >= 0 && length < size;
}

// notRegular: path names something that is no regular file.
bool isReadableFile(const char* path, bool& notRegular) {
    FILE* file = openRegularFile(path, notRegular);
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Adds a directory (ending in a separator) to the search list unless it is there already.
void addSearchDirectory(const char* directory) {
    for (int k = 0; k < searchDirectoryCount; ++k)
        if (std::strcmp(searchDirectories[k], directory) == 0)
            return;
    if (searchDirectoryCount < MAX_SEARCH_DIRECTORIES &&
        copyText(directory, searchDirectories[searchDirectoryCount], DIRECTORY_SIZE))
        ++searchDirectoryCount;
}

// A program installed as <prefix>/QUON_BIN_DIR/quon keeps its data in
// <prefix>/QUON_DATA_SUBDIR, wherever the prefix was put.
void addDataDirectoryAround(const char* programDirectory) {
    const char* binDir = QUON_BIN_DIR "/";
    const size_t length = std::strlen(programDirectory);
    const size_t binLength = std::strlen(binDir);
    if (length < binLength || std::strcmp(programDirectory + length - binLength, binDir) != 0)
        return;
    const size_t prefixLength = length - binLength;
    if (prefixLength > 0 && !isSeparator(programDirectory[prefixLength - 1]))
        return;
    char directory[DIRECTORY_SIZE];
    const int written =
        std::snprintf(directory, sizeof directory, "%.*s%s/", static_cast<int>(prefixLength),
                      programDirectory, QUON_DATA_SUBDIR);
    if (written >= 0 && written < DIRECTORY_SIZE)
        addSearchDirectory(directory);
}

// The directory of the running executable, from the system's link to it; false where the
// system offers none.
bool findExecutableDirectory(char* directory) {
    char target[DIRECTORY_SIZE];
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = 0;
    return findDirectoryPart(target, directory, DIRECTORY_SIZE);
}

bool isLocalOnlyRequested() {
    const char* value = std::getenv(LOCAL_ONLY_VARIABLE);
    return value != nullptr && value[0] != 0 && std::strcmp(value, "0") != 0;
}

} // namespace

bool findDirectoryPart(const char* path, char* directory, int size) {
    const char* last = nullptr;
    for (const char* c = path; *c != 0; ++c)
        if (isSeparator(*c))
            last = c;
    if (last == nullptr || last - path + 1 >= size)
        return false;
    const size_t length = static_cast<size_t>(last - path) + 1;
    std::memcpy(directory, path, length);
    directory[length] = 0;
    return true;
}

const char* installedDataDirectory() {
    return QUON_DATA_DIR "/";
}

void findSearchDirectories(const char* argument0) {
    searchDirectoryCount = 0;
    localFilesOnly = isLocalOnlyRequested();
    if (localFilesOnly)
        return;
    char programDirectories[2][DIRECTORY_SIZE];
    int programs = 0;
    if (findDirectoryPart(argument0, programDirectories[programs], DIRECTORY_SIZE))
        ++programs;
    // A program started through the PATH, or through a link, lies elsewhere than argument 0
    // says.
    if (findExecutableDirectory(programDirectories[programs]))
        ++programs;
    for (int k = 0; k < programs; ++k)
        addSearchDirectory(programDirectories[k]);
    for (int k = 0; k < programs; ++k)
        addDataDirectoryAround(programDirectories[k]);
    addSearchDirectory(installedDataDirectory());
}

FILE* openIniFile(bool& notRegular) {
    iniDirectory[0] = 0;
    notRegular = false;
    char path[JOINED_PATH_SIZE];
    FILE* file = joinPath(programPath, iniFileName, path, sizeof path)
                     ? openRegularFile(path, notRegular)
                     : nullptr;
    if (file != nullptr || notRegular || localFilesOnly || iniFileName[0] == '/')
        return file;
    for (int k = 0; k < searchDirectoryCount; ++k) {
        if (!joinPath(searchDirectories[k], iniFileName, path, sizeof path))
            continue;
        // Something other than a file under the name in a search directory is passed by.
        bool passed = false;
        file = openRegularFile(path, passed);
        if (file == nullptr)
            continue;
        // The name may hold directories of its own; a book named in the file is looked for
        // beside it.
        if (!findDirectoryPart(path, iniDirectory, DIRECTORY_SIZE))
            iniDirectory[0] = 0;
        std::printf("Ini file: %s\n", path);
        return file;
    }
    return nullptr;
}

bool locateDataFile(const char* name, char* found, int size) {
    found[0] = 0;
    // A name that is there but no regular file stays, for the open to refuse with its line.
    bool notRegular = false;
    if (localFilesOnly || name[0] == 0 || name[0] == '/' || isReadableFile(name, notRegular) ||
        notRegular)
        return false;
    char path[JOINED_PATH_SIZE];
    if (iniDirectory[0] != 0 && joinPath(iniDirectory, name, path, sizeof path) &&
        isReadableFile(path, notRegular) && copyText(path, found, size))
        return true;
    for (int k = 0; k < searchDirectoryCount; ++k)
        if (joinPath(searchDirectories[k], name, path, sizeof path) &&
            isReadableFile(path, notRegular) && copyText(path, found, size))
            return true;
    found[0] = 0;
    return false;
}

void locateBook() {
    locateDataFile(bookState.fileName, bookLocation, BOOK_PATH_SIZE);
}
