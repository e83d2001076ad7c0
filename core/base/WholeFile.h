#pragma once
// A file written whole or not at all: a material file, a chart. The bytes go to a new file
// beside it, which is renamed over the name once they are all on the disk, so that a failed
// write (a full disk, a file size limit) leaves the file that was there, or none, and never a
// cut one that reads as something else (a material with "t_ref = 22" for 220).
//
// The name is treated as every other output's: a symbolic link is followed and its target
// replaced, the link staying; a name that is not a regular file (a FIFO, a device, a
// directory) is refused; a file replaced keeps its permissions (a 0600 file stays 0600).

#include "core/base/Errors.h"

#include <string>
#include <string_view>

namespace quorvane {

// "melt.toml: cannot be written: File too large"; cause() is the part after the colon.
class WholeFileError : public OutputError {
public:
    WholeFileError(const std::string& path, const std::string& cause)
        : OutputError(path + ": cannot be written: " + cause), cause_(cause) {}
    const std::string& cause() const { return cause_; }

private:
    std::string cause_;
};

// Writes `bytes` to `path` whole. Throws WholeFileError naming the file and the cause; nothing is
// left behind then.
void WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace quorvane
