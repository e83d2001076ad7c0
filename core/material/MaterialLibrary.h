#pragma once
// The library of materials: the TOML files of a list of folders, each known by its file name
// without ".toml" (the name `--material` takes). A name found in an earlier folder hides the
// same name in a later one, so a user's own folder can override a shipped set.

#include "core/material/MaterialData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

struct LibraryEntry {
    std::string id;                       // file name without ".toml"
    std::filesystem::path path;           // the file
    std::optional<MaterialData> material; // empty when the file cannot be used
    std::string problem;                  // why, when it cannot
};

// Every material of the folders, sorted by id. Folders that do not exist are skipped.
std::vector<LibraryEntry> ListLibrary(const std::vector<std::filesystem::path>& folders);

// The file of the library material `id`, if any.
std::optional<std::filesystem::path>
FindLibraryMaterial(const std::string& id, const std::vector<std::filesystem::path>& folders);

// True when `text` names a library entry rather than a file: no folder separator and no
// ".toml" at its end.
bool LooksLikeLibraryName(const std::string& text);

} // namespace quorvane
