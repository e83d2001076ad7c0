#pragma once
// Resuming a study: a case whose result file a previous run finished, with the very inputs
// the case would run with, need not run again.

#include "cli/StudyCase.h"
#include "cli/StudyReport.h"

#include <optional>

namespace quorvane::batch {

// The report of `study` read back from its result file when that file is finished (it
// reads whole as a result file) and begins with exactly the head the case would write;
// nothing when the case must run: no such file, a head-only or cut file, other inputs, or
// inputs the case would reject. The report's results are the file's, as rounded there.
std::optional<CaseReport> FinishedEarlier(const StudyCase& study, char decimalSeparator);

} // namespace quorvane::batch
