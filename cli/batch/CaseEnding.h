#pragma once
// How the batch tool tells the end of a case: its exit status (a study returns the highest of
// its cases) and the line printed for a finished case.

#include "cli/common/ExitStatus.h"
#include "core/StudyReport.h"

#include <string>
#include <vector>

namespace quorvane::batch {

// The exit status of a group of ends, of one outcome and of one case.
int ExitStatusOf(CaseEnd end);
int ExitStatusOf(RunStatus status);
int ExitStatusOf(const CaseReport& report);

// The highest exit status of the reports (0 for none).
int WorstExitStatus(const std::vector<CaseReport>& reports);

// "FILE: N stations, inlet pressure P kgf/cm2, outlet average temperature T degC", the
// numbers written as the result file writes numbers, to 4 and 3 decimals.
std::string FinishedLine(const CaseReport& report);

} // namespace quorvane::batch
