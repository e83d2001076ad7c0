#pragma once
// Where the library of materials lives, for the batch tool and the window alike: the folders
// are searched in order, and a material found in an earlier one hides one of the same name
// in a later one (see MaterialLibrary.h).

#include <filesystem>
#include <vector>

namespace quorvane {

// The user's own folder: $XDG_DATA_HOME/quorvane/materials, by default
// ~/.local/share/quorvane/materials; empty when neither variable is set. Materials saved
// there join the library.
std::filesystem::path UserMaterialFolder();

// The library folders in the order they are searched: $QUORVANE_MATERIALS (a colon-separated
// list), the user's own folder, the folder installed beside the program `executable`
// (<prefix>/share/quorvane/materials), the installation's data folder, and the source tree's
// data/materials for a program run from its build tree.
std::vector<std::filesystem::path> MaterialFolders(const std::filesystem::path& executable);

} // namespace quorvane
