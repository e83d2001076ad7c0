#pragma once
// A file that one writer creates and fills: a result file, a summary, a report. It is opened
// once and written through the same descriptor until it is closed, so that what is written
// later never lands in another file that has taken the name meanwhile. It is locked for the
// writer while open, so that two runs never mix their lines in one file, and only regular
// files are accepted: a FIFO, a device or a directory is refused at once instead of blocking
// or writing somewhere unexpected.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace quorvane {

class OutputFile {
public:
    // Creates `path`, or empties the regular file of that name, and locks it for this writer.
    // Empty optional when that cannot be done, with the reason in `reason`, in words that name
    // nothing but the cause ("it is a FIFO, not a regular file", "another run is writing it").
    static std::optional<OutputFile> Create(const std::string& path, std::string& reason);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Closes the file if Close() was not called; errors are then lost.
    ~OutputFile();

    // Writes all bytes; throws OutputError naming the file when that fails.
    void Write(std::string_view bytes);
    // Closes the file and releases the lock; throws OutputError when the close reports a
    // failed write.
    void Close();

    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    OutputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_ = -1;
    std::string path_;
};

// Why a file of this mode is no output: "it is a FIFO, not a regular file", "it is a directory".
std::string NotRegularReason(mode_t mode);

// Identity of an existing file (device and inode), so that two names for one file (hard
// links, symbolic links, "./a" and "a") compare equal. Empty when the file does not exist.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
    auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentifyFile(const std::string& path);

} // namespace quorvane
