#include "core/base/RegularFile.h"

#include <fstream>
#include <sstream>

namespace quorvane {

std::variant<std::string, FileProblem> ReadRegularFile(const std::filesystem::path& path,
                                                       std::uintmax_t limit) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return FileProblem::Missing;
    if (!std::filesystem::is_regular_file(status))
        return FileProblem::NotRegular;
    if (std::filesystem::file_size(path, ec) > limit)
        return FileProblem::TooLarge;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof())
        return FileProblem::Unreadable;
    return std::move(bytes).str();
}

} // namespace quorvane
