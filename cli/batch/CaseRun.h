#pragma once
// What the command line asks of its cases: a study (a cases file, a sweep, random draws or the
// single case), or a goal seek or a grid check of the single case; each with its summary and
// JSON lines, and the ending the tool reports.

#include "cli/batch/Batch.h"
#include "cli/batch/BatchOptions.h"

#include <iosfwd>

namespace quorvane::batch {

// Builds the cases, creates the files, runs the job and reports its end; returns the exit
// status (RunBatch tells them).
int RunRequestedCases(const BatchRequest& request, const BatchEnvironment& environment,
                      std::ostream& out, std::ostream& err);

} // namespace quorvane::batch
