#pragma once
// The folders a study writes into, looked at before its first case: a study whose result
// files would land in a folder that does not exist would otherwise run every case only to
// fail each at its file ("File can not open!" two thousand times for a sweep of 2,000).

#include "cli/batch/FileClash.h"
#include "core/CaseSource.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::batch {

// Looks at the folder of every case's result file and of each of `others` (the summary, the
// JSON file). A folder that does not exist is created when `create` is set; otherwise, or
// when it cannot be, or when the name is of something other than a folder, the answer is a
// message naming the first such folder and a file that needs it. Nothing when all is well.
std::optional<std::string> PrepareOutputFolders(const CaseSource& cases,
                                                const std::vector<StudyFile>& others, bool create);

} // namespace quorvane::batch
