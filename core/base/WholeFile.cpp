#include "core/base/WholeFile.h"

#include "core/base/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvane {

namespace {

// Tries new names until one is free; a name taken by another writer meanwhile is no fault.
constexpr int kNameTries = 100;

[[noreturn]] void Fail(const std::string& path, const std::string& cause) {
    throw WholeFileError(path, cause);
}

// Links followed before a name is taken for a loop, as the system's own limit.
constexpr int kMostLinks = 40;

// The file a name leads to: a symbolic link's target (which may not exist yet: a dangling link
// is followed too, and stays a link), else the name.
std::string Target(const std::string& path) {
    std::error_code ec;
    std::filesystem::path name(path);
    for (int k = 0; k < kMostLinks && std::filesystem::is_symlink(name, ec); ++k) {
        const std::filesystem::path next = std::filesystem::read_symlink(name, ec);
        if (ec)
            break;
        name = next.is_absolute() ? next : name.parent_path() / next;
    }
    return name.string();
}

void WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category());
        }
        done += static_cast<std::size_t>(written);
    }
}

} // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    if (path.empty())
        Fail(path, "the file name is empty");
    if (path.find('\0') != std::string::npos)
        Fail(path, "the file name holds a NUL byte");
    const std::string target = Target(path);
    struct stat before {};
    const bool existed = ::stat(target.c_str(), &before) == 0;
    if (existed && !S_ISREG(before.st_mode))
        Fail(path, NotRegularReason(before.st_mode));

    const std::filesystem::path targetPath(target);
    const std::string aside =
        (targetPath.parent_path() / ("." + targetPath.filename().string() + ".part-")).string() +
        std::to_string(::getpid()) + "-";
    std::string partial;
    int fd = -1;
    for (int k = 0; k < kNameTries && fd < 0; ++k) {
        partial = aside + std::to_string(k);
        fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            Fail(path, std::strerror(errno));
    }
    if (fd < 0)
        Fail(path, "no free name beside it to write to");
    try {
        if (existed && ::fchmod(fd, before.st_mode & 07777) != 0)
            throw std::system_error(errno, std::generic_category());
        WriteAll(fd, bytes);
        if (::fsync(fd) != 0)
            throw std::system_error(errno, std::generic_category());
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category());
        if (std::rename(partial.c_str(), target.c_str()) != 0)
            throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(partial.c_str());
        Fail(path, std::strerror(error.code().value()));
    }
}

} // namespace quorvane
