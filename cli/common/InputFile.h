#pragma once
// Reading a file the batch tool takes as input (a cases file, a summary to merge, a result
// file to resume from): only a regular file, and never more than a cap, so that a device
// such as /dev/zero, a FIFO nobody writes to or a huge file is refused instead of blocking
// or filling the memory.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane::cli {

// A file that cannot be read as input; the message names the file and the reason.
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the regular file `path`, at most `limit` of them. `what` names the file in
// messages ("the cases file"). Throws InputFileError.
std::string ReadInputFile(const std::string& path, std::size_t limit, std::string_view what);

// Throws InputFileError unless `path` can be opened and is a regular file.
void RequireRegularFile(const std::string& path, std::string_view what);

} // namespace quorvane::cli
