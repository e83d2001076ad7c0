#pragma once
// Running the cases of a study side by side, each with its own input record and solver state.

#include "cli/StudyCase.h"
#include "cli/StudyReport.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::batch {

// Called after each case with the number done so far and the total; calls never overlap.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

// Runs one case with its own input record.
CaseReport RunCase(const StudyCase& study, char decimalSeparator);

// Runs every case on up to `jobs` threads (the calling thread among them) and returns the
// reports in the order of `cases`. Each case has its own input record and solver state.
std::vector<CaseReport> RunCases(const std::vector<StudyCase>& cases, char decimalSeparator,
                                 unsigned jobs, const ProgressCallback& progress = {});

// A message naming two cases that would write the same result file, or the summary file
// and a case, if any. Files are compared by their absolute, normalised paths.
std::optional<std::string> FindSharedOutput(const std::vector<StudyCase>& cases,
                                            const std::string& summaryFile);

} // namespace quorvane::batch
