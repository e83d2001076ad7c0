#pragma once
// Running the cases of a study side by side, and reporting them: the exit status of each
// outcome, the line printed for a finished case and the summary CSV.

#include "cli/CasesFile.h"
#include "core/RunSequence.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::batch {

// Exit statuses of the batch tool; a study returns the highest of its cases.
inline constexpr int kExitFinished = 0;
inline constexpr int kExitInternal = 1; // an unexpected error inside the tool itself
inline constexpr int kExitRejected = 2;
inline constexpr int kExitNotWritten = 3;
inline constexpr int kExitFault = 4;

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

// Called after each case with the number done so far and the total; calls never overlap.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

// Runs one case with its own input record.
CaseReport RunCase(const StudyCase& study, char decimalSeparator);

// Runs every case on up to `jobs` threads (the calling thread among them) and returns the
// reports in the order of `cases`. Each case has its own input record and solver state.
std::vector<CaseReport> RunCases(const std::vector<StudyCase>& cases, char decimalSeparator,
                                 unsigned jobs, const ProgressCallback& progress = {});

// The highest exit status of the reports (0 for none).
int WorstExitStatus(const std::vector<CaseReport>& reports);

// A message naming two cases that would write the same result file, or the summary file
// and a case, if any. Files are compared by their absolute, normalised paths.
std::optional<std::string> FindSharedOutput(const std::vector<StudyCase>& cases,
                                            const std::string& summaryFile);

// "FILE: N stations, inlet pressure P kgf/cm2, outlet average temperature T degC".
std::string FinishedLine(const CaseReport& report);

// The summary CSV: a header line, then one line per report.
std::string FormatSummary(const std::vector<CaseReport>& reports);

// Writes FormatSummary to `path`; false when it cannot be written.
bool WriteSummary(const std::string& path, const std::vector<CaseReport>& reports);

} // namespace quorvane::batch
