#pragma once
// Reading a small input file whole (a material, a set of measurements): only a regular file,
// only up to a size that such a file can have, so that a device or an endless file is refused
// rather than read until the memory runs out.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace quorvane {

enum class FileProblem {
    Missing,    // no such file
    NotRegular, // a folder, a device, a pipe
    TooLarge,   // more than the limit
    Unreadable, // the read failed
};

// The bytes of the regular file `path` of at most `limit` bytes, or what stands in the way.
std::variant<std::string, FileProblem> ReadRegularFile(const std::filesystem::path& path,
                                                       std::uintmax_t limit);

} // namespace quorvane
