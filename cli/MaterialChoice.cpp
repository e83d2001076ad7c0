#include "cli/MaterialChoice.h"

#include "core/material/MaterialFile.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace quorvane::batch {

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
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        folders.push_back(fs::path(data) / "quorvane" / "materials");
    else if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(fs::path(home) / ".local" / "share" / "quorvane" / "materials");
    if (!executable.empty())
        folders.push_back(executable.parent_path().parent_path() / "share" / "quorvane" /
                          "materials");
    folders.emplace_back(QUORVANE_INSTALLED_MATERIALS);
    folders.emplace_back(QUORVANE_SOURCE_MATERIALS);
    return folders;
}

std::filesystem::path FindMaterialFile(const std::string& choice,
                                       const std::vector<std::filesystem::path>& folders) {
    if (choice.empty())
        throw MaterialChoiceError("--material needs a material name or file");
    std::filesystem::path path = choice;
    if (LooksLikeLibraryName(choice)) {
        const auto found = FindLibraryMaterial(choice, folders);
        std::error_code ec;
        if (!found && !std::filesystem::is_regular_file(choice, ec))
            throw MaterialChoiceError("no material \"" + choice +
                                      "\" in the library (--list-materials shows them) and no "
                                      "such file");
        if (found)
            path = *found;
    }
    return path;
}

MaterialSpec ResolveMaterial(const std::string& choice,
                             const std::vector<std::filesystem::path>& folders) {
    const std::filesystem::path path = FindMaterialFile(choice, folders);
    try {
        return ReadMaterialFile(path);
    } catch (const MaterialFileError& error) {
        throw MaterialChoiceError(error.what());
    }
}

void ListMaterials(const std::vector<std::filesystem::path>& folders, std::ostream& out,
                   std::ostream& err) {
    const std::vector<LibraryEntry> entries = ListLibrary(folders);
    std::size_t idWidth = 0;
    std::size_t lawWidth = 0;
    const auto lawOf = [](const MaterialSpec& m) {
        return m.shift.empty() ? m.law : m.law + "+" + m.shift;
    };
    for (const LibraryEntry& entry : entries) {
        if (!entry.material)
            continue;
        idWidth = std::max(idWidth, entry.id.size());
        lawWidth = std::max(lawWidth, lawOf(*entry.material).size());
    }
    for (const LibraryEntry& entry : entries) {
        if (!entry.material) {
            err << "quorvane-batch: skipping " << entry.problem << "\n";
            continue;
        }
        const std::string law = lawOf(*entry.material);
        out << entry.id << std::string(idWidth - entry.id.size() + 2, ' ') << law
            << std::string(lawWidth - law.size() + 2, ' ') << entry.material->name;
        if (!entry.material->source.empty())
            out << " -- " << entry.material->source;
        out << "\n";
    }
}

} // namespace quorvane::batch
