#include "cli/common/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::cli {

namespace {

std::string Named(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path;
}

// Opens without blocking on a FIFO and checks what was opened, not what the name pointed to
// a moment before. Gives the descriptor; throws InputFileError.
int OpenRegular(const std::string& path, std::string_view what) {
    if (path.find('\0') != std::string::npos)
        throw InputFileError("cannot read " + Named(what, path) + ": the name holds a NUL byte");
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw InputFileError("cannot read " + Named(what, path) + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw InputFileError("cannot read " + Named(what, path) + ": it is not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

void RequireRegularFile(const std::string& path, std::string_view what) {
    ::close(OpenRegular(path, what));
}

std::string ReadInputFile(const std::string& path, std::size_t limit, std::string_view what) {
    const int fd = OpenRegular(path, what);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw InputFileError("cannot read " + Named(what, path) + ": " + std::strerror(error));
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > limit) {
            ::close(fd);
            throw InputFileError(Named(what, path) + " is larger than " + std::to_string(limit) +
                                 " bytes");
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace quorvane::cli
