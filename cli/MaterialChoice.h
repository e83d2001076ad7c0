#pragma once
// The batch tool's material: where the library lives, `--material FILE|NAME` resolved to a
// material, and the `--list-materials` listing.

#include "core/material/MaterialLibrary.h"
#include "core/material/MaterialSpec.h"

#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::batch {

// The library folders in the order they are searched: $QUORVANE_MATERIALS (a colon-separated
// list), the user's own folder ($XDG_DATA_HOME/quorvane/materials, by default
// ~/.local/share/quorvane/materials), the folder installed beside the program
// (<prefix>/share/quorvane/materials), the installation's data folder, and the source tree's
// data/materials for a program run from its build tree.
std::vector<std::filesystem::path> MaterialFolders(const std::filesystem::path& executable);

// A material that cannot be used: unknown library name, unreadable or invalid file.
class MaterialChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file of the material named by `choice`: a library name (no "/" and no ".toml") found
// in the folders, or else the file `choice`. Throws MaterialChoiceError.
std::filesystem::path FindMaterialFile(const std::string& choice,
                                       const std::vector<std::filesystem::path>& folders);

// The material in FindMaterialFile(choice, folders). Throws MaterialChoiceError.
MaterialSpec ResolveMaterial(const std::string& choice,
                             const std::vector<std::filesystem::path>& folders);

// One line per library material: the name --material takes, the law (and shift), the
// material's own name and its source. Materials that cannot be read are listed on `err`.
void ListMaterials(const std::vector<std::filesystem::path>& folders, std::ostream& out,
                   std::ostream& err);

} // namespace quorvane::batch
