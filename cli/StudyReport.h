#pragma once
// What the cases of a study gave and how the tool reports it: the exit status and name of
// each outcome, the line printed for a finished case and the summary CSV.

#include "core/RunSequence.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// Exit statuses of the batch tool; a study returns the highest of its cases.
inline constexpr int kExitFinished = 0;
inline constexpr int kExitInternal = 1; // an unexpected error inside the tool itself
inline constexpr int kExitRejected = 2;
inline constexpr int kExitNotWritten = 3;
inline constexpr int kExitFault = 4;

// The exit status of one outcome.
int ExitStatusOf(RunStatus status);

// Short name of an outcome as the summary writes it, e.g. "finished", "arithmetic-fault".
std::string_view StatusName(RunStatus status);

// What one case gave.
struct CaseReport {
    int row = 0;
    std::string output;
    RunStatus status = RunStatus::Finished;
    int exitStatus = kExitFinished;
    std::string statusName;
    std::string message; // the text the window would show; empty when finished
    int stations = 0;
    // Present once the march has finished (kgf/cm2 above the outlet, degC).
    std::optional<double> inletPressure;
    std::optional<double> averageTemperature;
    std::optional<double> maxTemperature;
    double milliseconds = 0; // wall-clock run time of the case
};

// The highest exit status of the reports (0 for none).
int WorstExitStatus(const std::vector<CaseReport>& reports);

// "FILE: N stations, inlet pressure P kgf/cm2, outlet average temperature T degC".
std::string FinishedLine(const CaseReport& report);

// The summary CSV: a header line, then one line per report.
std::string FormatSummary(const std::vector<CaseReport>& reports);

// Writes FormatSummary to `path`; false when it cannot be written.
bool WriteSummary(const std::string& path, const std::vector<CaseReport>& reports);

} // namespace quorvane::batch
