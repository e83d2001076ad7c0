#pragma once
// Joining the summaries of a study's shards into the summary of the whole study: the rows of
// all parts in row order, each row exactly once. The parts are read a record at a time and
// merged as they stream, so parts of any length merge in little memory.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::batch {

class MergeError : public std::runtime_error {
public:
    enum class Kind {
        Rejected,   // a part cannot be used: unreadable, other columns, rows missing or twice
        NotWritten, // the merged file cannot be written
    };
    MergeError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Writes to `out` the header the parts share and their rows ordered by the row column, which
// must run 1, 2, 3, ... over all parts together: a row in no part or in two parts, or a part
// whose rows are not in order, is an error, and `out` is then left as it was: the rows are
// written beside it and take its place once complete. `out` must not be one of the parts. It
// is treated as every output of the tool: its symbolic links are followed, a file of other
// names is filled in place, a file replaced keeps its mode (and owner, where this process may
// give it), and anything but a regular file (a FIFO, a device, a folder) is refused. Parts
// that end with the study column (kSummaryStudyColumn, written by shards) must hold one
// fingerprint, the same in all of them: parts of different studies are refused. The merged
// summary has no study column, as a study run whole has none; parts without one (written by
// an earlier version) merge as before.
// Rows missing after the last row of every part cannot be told from a shorter study: compare
// the count returned with the study's. Returns the number of rows. Throws MergeError.
std::size_t MergeSummaries(const std::string& out, const std::vector<std::string>& parts);

} // namespace quorvane::batch
