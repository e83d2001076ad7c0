#pragma once
// The whole of quorvane-material behind main(): `list`, `show`, `table` and `convert`. Kept
// apart from main() so that tests run it with their own streams and library folders.

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace quorvane::material {

// Returns the exit status: 0 done, 2 bad input (the command line, a material that cannot be
// read or used, a temperature outside the material's range), 3 an output that cannot be
// written.
int RunMaterialTool(int argc, const char* const* argv,
                    const std::vector<std::filesystem::path>& libraryFolders, std::ostream& out,
                    std::ostream& err);

} // namespace quorvane::material
