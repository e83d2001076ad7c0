#pragma once
// --list-materials: the library's materials as lines of text, or as JSON lines with --json.

#include "cli/batch/BatchOptions.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace quorvane::batch {

// Lists the materials of the library `folders` hold; returns the exit status.
int RunListing(const BatchRequest& request, const std::vector<std::filesystem::path>& folders,
               std::ostream& out, std::ostream& err);

} // namespace quorvane::batch
