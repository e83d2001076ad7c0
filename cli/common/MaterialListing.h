#pragma once
// The library's materials as lines of text, as every tool lists them: the name a tool takes,
// the law (and shift), the material's own name and its source.

#include <filesystem>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// One line per material of the library `folders` hold, aligned in columns. Files that cannot
// be used are named on `err`, "TOOL: skipping FILE:LINE: why", and left out.
void ListMaterials(const std::vector<std::filesystem::path>& folders, std::string_view tool,
                   std::ostream& out, std::ostream& err);

} // namespace quorvane::cli
