// Work files of book creation and pruning: their names, their exclusive creation and their
// removal, stale ones included. Owns workFileTag.
#include "book/workFiles.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "book/state.h"
#include "notation/fileOutput.h"

namespace {

// The directory part of the book's name, with its '/', or "" for the working directory.
std::string bookDirectory() {
    const char* slash = std::strrchr(bookState.fileName, '/');
    return slash == nullptr ? std::string()
                            : std::string(bookState.fileName, slash - bookState.fileName + 1);
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

void chooseTag() {
    makeUniqueSuffix(workFileTag, WORK_TAG_SIZE);
}

// Whether text is what follows a kind's name: a unique suffix (pid set) or nothing at all, as
// an older program named its files (pid 0).
bool isSuffix(const char* text, long& pid) {
    pid = 0;
    return *text == '\0' || readUniqueSuffix(text, pid);
}

// Whether entry names a work file of creation or pruning; pid as for isSuffix.
bool isWorkFileName(const char* entry, long& pid) {
    const size_t prefix = std::strlen(WORK_FILE_PREFIX);
    if (std::strncmp(entry, WORK_FILE_PREFIX, prefix) != 0)
        return false;
    const char* kind = entry + prefix;
    if (std::strncmp(kind, "tmp", 3) == 0 || std::strncmp(kind, "mrg", 3) == 0)
        return isSuffix(kind + 3, pid);
    if (*kind != 'r' || !std::isdigit(static_cast<unsigned char>(kind[1])))
        return false;
    ++kind;
    while (std::isdigit(static_cast<unsigned char>(*kind)))
        ++kind;
    return isSuffix(kind, pid);
}

// Whether entry names a file that a book write left beside the book, base the book's name.
bool isAsideName(const char* entry, const char* base, long& pid) {
    const size_t length = std::strlen(base);
    return length > 0 && std::strncmp(entry, base, length) == 0 &&
           std::strncmp(entry + length, ".new", 4) == 0 && isSuffix(entry + length + 4, pid);
}

// A process that signals reach, or that exists without letting us signal it, is alive; this
// process runs one creation at a time, so its own names are stale too.
bool isLiveOtherProcess(long pid) {
    if (pid <= 0 || pid == static_cast<long>(getpid()))
        return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

void beginWorkFiles() {
    removeStaleWorkFiles();
    chooseTag();
    bookRunCount = 0;
}

void endWorkFiles() {
    removeWorkFile(WorkFile::TMP);
    removeWorkFile(WorkFile::MERGED);
    for (int i = 0; i < bookRunCount; ++i)
        removeWorkFile(WorkFile::RUN, i);
    bookRunCount = 0;
    workFileTag[0] = '\0';
}

void removeStaleWorkFiles() {
    const std::string directory = bookDirectory();
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr)
        return;
    const char* base = baseName(bookState.fileName);
    while (const dirent* entry = readdir(listing)) {
        long pid = 0;
        if (!isWorkFileName(entry->d_name, pid) && !isAsideName(entry->d_name, base, pid))
            continue;
        // unlink takes a planted link away, never what it points to, and leaves directories.
        if (!isLiveOtherProcess(pid))
            unlink((directory + entry->d_name).c_str());
    }
    closedir(listing);
}

std::string workFileName(WorkFile kind, int run) {
    if (workFileTag[0] == '\0')
        chooseTag();
    std::string name = bookDirectory();
    switch (kind) {
    case WorkFile::TMP:
        name += TMP_FILE_NAME;
        break;
    case WorkFile::RUN:
        name += RUN_FILE_PREFIX + std::to_string(run);
        break;
    case WorkFile::MERGED:
        name += MERGED_FILE_NAME;
        break;
    }
    return name + workFileTag;
}

FILE* createWorkFile(WorkFile kind, int run) {
    const std::string name = workFileName(kind, run);
    // This run's own earlier file of the name goes first: it is rewritten whole.
    unlink(name.c_str());
    return createExclusiveFile(name.c_str());
}

FILE* openWorkFile(WorkFile kind, int run) {
    const int descriptor = open(workFileName(kind, run).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr)
        close(descriptor);
    return file;
}

void removeWorkFile(WorkFile kind, int run) {
    unlink(workFileName(kind, run).c_str());
}
