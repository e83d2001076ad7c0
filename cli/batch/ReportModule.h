#pragma once
// The module that writes the batch tool's PDF reports (cli/batch/PdfReport), loaded the first
// time a report is asked for, so that the tool otherwise never loads Qt. It is looked for beside
// the tool (a build) and then in the installed programs' library folder.

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::batch {

struct CaseReport;

// The file name of the module.
inline constexpr const char* kReportModuleName = "quorvane-batch-report.so";

// Where the module is looked for, in order, for the tool at `executable`.
std::vector<std::filesystem::path> ReportModulePlaces(const std::filesystem::path& executable);

// Loads the module from the first of `places` that holds it and writes the report of `run` with
// it, in the units of `unitsKey` (UnitsKey): the reason it could not, or empty.
std::string WriteReportWithModule(const std::vector<std::filesystem::path>& places,
                                  const std::string& reportFile, const std::string& unitsKey,
                                  const CaseReport& run);

} // namespace quorvane::batch
