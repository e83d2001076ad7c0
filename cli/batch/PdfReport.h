#pragma once
// The batch tool's --report: the PDF report of a single case's result file, the same as the
// window's File > Export report... writes for it. Qt is started here, on its offscreen
// platform, only when a report is asked for: the tool otherwise runs without Qt or a display.

#include <string>

namespace quorvane::batch {

struct CaseReport;

// Writes the report of `run` (finished, its result file written) to `reportFile`, whole or not
// at all, as every output of the tool (WriteWholeFile). The reason it could not, or empty.
std::string WritePdfReport(const std::string& reportFile, const CaseReport& run);

} // namespace quorvane::batch
