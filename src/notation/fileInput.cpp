// Opening user-named files for reading without blocking on FIFOs or devices.
#include "notation/fileInput.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* openRegularFile(const char* name, bool& notRegular) {
    notRegular = false;
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever if none comes.
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status;
    const bool known = fstat(descriptor, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        const int error = known ? EINVAL : errno;
        notRegular = known;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    FILE* file = flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
                     ? nullptr
                     : fdopen(descriptor, "r");
    if (file == nullptr)
        close(descriptor);
    return file;
}
