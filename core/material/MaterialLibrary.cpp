#include "core/material/MaterialLibrary.h"

#include "core/material/MaterialFile.h"

#include <algorithm>
#include <map>

namespace quorvane {

namespace {

constexpr std::string_view kExtension = ".toml";

} // namespace

std::vector<LibraryEntry> ListLibrary(const std::vector<std::filesystem::path>& folders) {
    namespace fs = std::filesystem;
    std::map<std::string, fs::path> found;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            std::error_code typeError;
            if (!entry.is_regular_file(typeError) || entry.path().extension() != kExtension)
                continue;
            found.emplace(entry.path().stem().string(), entry.path()); // earlier folders win
        }
    }
    std::vector<LibraryEntry> entries;
    for (const auto& [id, path] : found) {
        LibraryEntry entry{id, path, std::nullopt, {}};
        try {
            entry.material = ReadMaterialFile(path);
        } catch (const MaterialFileError& error) {
            entry.problem = error.what();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::filesystem::path>
FindLibraryMaterial(const std::string& id, const std::vector<std::filesystem::path>& folders) {
    if (!LooksLikeLibraryName(id) || id.empty())
        return std::nullopt;
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path candidate = folder / (id + std::string(kExtension));
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

bool LooksLikeLibraryName(const std::string& text) {
    return text.find('/') == std::string::npos && !text.ends_with(kExtension) && text != "." &&
           text != "..";
}

} // namespace quorvane
