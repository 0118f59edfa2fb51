// Checked closing of written files, and the replacement of a file by the one written beside it.
#include "notation/fileOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int DIRECTORY_NAME_SIZE = 4096;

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
