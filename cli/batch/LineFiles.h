#pragma once
// The files the batch tool writes a line at a time as cases finish (the summary, the JSON
// lines), created before any case runs, so that a study never runs for hours to find that its
// output cannot be kept.

#include "cli/batch/BatchOptions.h"
#include "cli/batch/JsonLines.h"
#include "core/base/OutputFile.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace quorvane::batch {

// Creates the file at `path` and writes `header` at once; empty, with the reason in `reason`,
// when it cannot be created or the header cannot be written.
std::optional<OutputFile> CreateLineFile(const std::string& path, const std::string& header,
                                         std::string& reason);

// The JSON lines of --json: `out` for "-", else the file, created now. Empty, with the reason
// told on `err`, when the file cannot be created.
std::optional<JsonLines> OpenJsonLines(const BatchRequest& request, std::ostream& out,
                                       std::ostream& err);

} // namespace quorvane::batch
