#include "core/base/OutputFile.h"

#include "core/base/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvane {

std::string NotRegularReason(mode_t mode) {
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    return "it is not a regular file";
}

std::optional<OutputFile> OutputFile::Create(const std::string& path, std::string& reason) {
    if (path.empty()) {
        reason = "the file name is empty";
        return std::nullopt;
    }
    // A name with an embedded NUL would silently address a different file.
    if (path.find('\0') != std::string::npos) {
        reason = "the file name holds a NUL byte";
        return std::nullopt;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        reason = NotRegularReason(info.st_mode);
        return std::nullopt;
    }
    // Not truncated on opening: another run may hold the file, and it is emptied only once
    // the lock is ours. O_NONBLOCK keeps a FIFO that appeared since the test above from
    // blocking the open; the test after it refuses it.
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = errno == ENXIO ? "it is a FIFO, not a regular file" : std::strerror(errno);
        return std::nullopt;
    }
    auto fail = [&](std::string why) {
        ::close(fd);
        reason = std::move(why);
        return std::nullopt;
    };
    if (::fstat(fd, &info) != 0)
        return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return fail(NotRegularReason(info.st_mode));
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return fail(errno == EWOULDBLOCK ? "another run is writing it" : std::strerror(errno));
    if (::ftruncate(fd, 0) != 0)
        return fail(std::strerror(errno));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return OutputFile(fd, path);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::Write(std::string_view bytes) {
    if (fd_ < 0)
        throw OutputError("Cannot write to " + path_ + ": the file is closed");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw OutputError("Cannot write to " + path_ + ": " + std::strerror(errno));
        }
        done += static_cast<std::size_t>(written);
    }
}

void OutputFile::Close() {
    if (fd_ < 0)
        return;
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        throw OutputError("Cannot write to " + path_ + ": " + std::strerror(errno));
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace quorvane
