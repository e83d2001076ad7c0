#pragma once
// The batch tool's material: where the library lives, `--material FILE|NAME` resolved to a
// material, and the `--list-materials` listing, as text or JSON.

#include "cli/batch/JsonLines.h"
#include "core/material/MaterialData.h"
#include "core/material/MaterialFolders.h"
#include "core/material/MaterialLibrary.h"

#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::batch {

// The library folders, shared with the window.
using quorvane::MaterialFolders;

// A material that cannot be used: unknown library name, unreadable or invalid file.
class MaterialChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file of the material named by `choice`: a library name (no "/" and no ".toml") found
// in the folders, or else the file `choice`. Throws MaterialChoiceError.
std::filesystem::path FindMaterialFile(const std::string& choice,
                                       const std::vector<std::filesystem::path>& folders);

// The material in `file` (as FindMaterialFile found it). Throws MaterialChoiceError.
MaterialData ReadChosenMaterial(const std::filesystem::path& file);

// One line per library material: the name --material takes, the law (and shift), the
// material's own name and its source. Materials that cannot be read are listed on `err`.
void ListMaterials(const std::vector<std::filesystem::path>& folders, std::ostream& out,
                   std::ostream& err);

// The same as JSON Lines, one object per material of `library` (ListLibrary): {"id" (the name
// --material takes), "file", then the material as a case's JSON gives it: "name", "source", "law",
// "shift", "coefficients"}. Throws OutputError when a line cannot be written.
void ListMaterialsJson(const std::vector<LibraryEntry>& library, JsonLines& json,
                       std::ostream& err);

} // namespace quorvane::batch
