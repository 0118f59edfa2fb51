// Checked closing of written files, and the replacement of a file by the one written beside it.
#include "notation/fileOutput.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int DIRECTORY_NAME_SIZE = 4096;
// As fopen creates files: read and write for all, less the umask.
constexpr mode_t CREATED_FILE_MODE = 0666;
constexpr int ASIDE_ATTEMPTS = 4;

// The errno value of the call that just failed, EIO when it left none.
int lastFailure() {
    return errno != 0 ? errno : EIO;
}

// A rename is on the disk only once the directory that holds the name is.
void syncDirectoryOf(const char* target) {
    char directory[DIRECTORY_NAME_SIZE] = ".";
    const char* slash = std::strrchr(target, '/');
    if (slash != nullptr) {
        const size_t length = slash == target ? 1 : static_cast<size_t>(slash - target);
        if (length >= sizeof directory)
            return;
        std::memcpy(directory, target, length);
        directory[length] = '\0';
    }
    const int descriptor = open(directory, O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    // The new file is complete and in place whatever the answer: some file systems refuse
    // to sync a directory.
    fsync(descriptor);
    close(descriptor);
}

} // namespace

int closeWrittenFile(FILE* stream, int error) {
    errno = 0;
    if (std::fflush(stream) != 0 && error == 0)
        error = lastFailure();
    // A write that failed inside the stream's buffer marks the stream even when the flush
    // finds nothing left to write.
    if (std::ferror(stream) != 0 && error == 0)
        error = EIO;
    errno = 0;
    if (std::fclose(stream) != 0 && error == 0)
        error = lastFailure();
    return error;
}

void makeUniqueSuffix(char* text, int size) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(now.tv_sec) * 1000000000ULL +
        static_cast<unsigned long long>(now.tv_nsec);
    std::snprintf(text, static_cast<size_t>(size), ".%ld.%06llx", static_cast<long>(getpid()),
                  (nanoseconds ^ (nanoseconds >> 24)) & 0xFFFFFF);
}

bool readUniqueSuffix(const char* text, long& pid) {
    if (*text++ != '.' || !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    pid = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)) && pid < 1000000000L)
        pid = pid * 10 + (*text++ - '0');
    if (*text++ != '.' || *text == '\0')
        return false;
    while (std::isxdigit(static_cast<unsigned char>(*text)))
        ++text;
    return *text == '\0';
}

FILE* createExclusiveFile(const char* name) {
    // O_EXCL refuses whatever is there, a link to another file above all; O_NOFOLLOW says so
    // once more for systems that would look through it.
    const int descriptor =
        open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, CREATED_FILE_MODE);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        unlink(name);
        errno = error;
    }
    return file;
}

int appendWhole(const char* name, const char* text, size_t size) {
    struct stat before;
    const bool existed = stat(name, &before) == 0;
    errno = 0;
    FILE* file = std::fopen(name, "a");
    if (file == nullptr)
        return lastFailure();
    // The length at the open is where an append that fails is cut back to.
    struct stat opened;
    const bool regular = fstat(fileno(file), &opened) == 0 && S_ISREG(opened.st_mode);
    errno = 0;
    int error = std::fwrite(text, 1, size, file) == size ? 0 : lastFailure();
    error = closeWrittenFile(file, error);
    if (error != 0 && regular) {
        // Only a file this append made is removed; one that was there keeps its content.
        if (!existed)
            unlink(name);
        else
            truncate(name, opened.st_size);
    }
    return error;
}

void asideNameOf(const char* target, char* aside, int size) {
    std::snprintf(aside, static_cast<size_t>(size), "%s.new", target);
}

FILE* createAside(const char* target, char* aside, int size) {
    // A second try with another suffix passes a name that happens to be taken.
    for (int attempt = 0; attempt < ASIDE_ATTEMPTS; ++attempt) {
        char suffix[UNIQUE_SUFFIX_SIZE];
        makeUniqueSuffix(suffix, sizeof suffix);
        const int length =
            std::snprintf(aside, static_cast<size_t>(size), "%s.new%s", target, suffix);
        if (length < 0 || length >= size) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        FILE* file = createExclusiveFile(aside);
        if (file != nullptr || errno != EEXIST)
            return file;
    }
    return nullptr;
}

int replaceWithAside(FILE* stream, int error, const char* aside, const char* target) {
    errno = 0;
    if (error == 0 && std::fflush(stream) != 0)
        error = lastFailure();
    errno = 0;
    if (error == 0 && std::ferror(stream) == 0 && fsync(fileno(stream)) != 0)
        error = lastFailure();
    error = closeWrittenFile(stream, error);
    errno = 0;
    if (error == 0 && std::rename(aside, target) != 0)
        error = lastFailure();
    if (error != 0) {
        unlink(aside);
        return error;
    }
    syncDirectoryOf(target);
    return 0;
}
