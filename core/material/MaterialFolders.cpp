#include "core/material/MaterialFolders.h"

#include <cstdlib>
#include <string_view>

namespace quorvane {

std::filesystem::path UserMaterialFolder() {
    namespace fs = std::filesystem;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "quorvane" / "materials";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "quorvane" / "materials";
    return {};
}

std::vector<std::filesystem::path> MaterialFolders(const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    std::vector<fs::path> folders;
    if (const char* list = std::getenv("QUORVANE_MATERIALS")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view part = rest.substr(0, colon);
            if (!part.empty())
                folders.emplace_back(part);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (fs::path user = UserMaterialFolder(); !user.empty())
        folders.push_back(std::move(user));
    if (!executable.empty())
        folders.push_back(executable.parent_path().parent_path() / "share" / "quorvane" /
                          "materials");
    folders.emplace_back(QUORVANE_INSTALLED_MATERIALS);
    folders.emplace_back(QUORVANE_SOURCE_MATERIALS);
    return folders;
}

} // namespace quorvane
