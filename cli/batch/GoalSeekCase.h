#pragma once
// quorvane-batch --solve-for OPTION --target NAME=VALUE [--between LO:HI]: the value of one
// numeric input that makes one derived result reach a target, e.g. the flow rate a pump
// pressure of 80 kgf/cm2 carries. SeekGoal searches over whole runs with PreciseSolverSettings;
// the solution's result file is then written with the same settings, so that the file shows
// the result the search reached.

#include "cli/batch/CaseJson.h"
#include "core/GoalSeek.h"
#include "core/StudyCase.h"
#include "core/StudyReport.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::batch {

// The search the three options ask for. Throws GoalSeekError (BadRequest) naming the option
// and what is wrong with it: not a real input, no such result, a value that is not a number,
// a range of no width.
GoalSeekRequest ParseGoalSeek(const std::string& solveFor, const std::string& target,
                              const std::optional<std::string>& between, char decimalSeparator);

struct GoalSeekCase {
    // The solution's run; or, when the case is rejected or the search fails, the case with its
    // own inputs, the status ("not-reached", "run-fault", "not-converged", "rejected",
    // "interrupted") and the message.
    CaseReport report;
    std::optional<GoalSeekResult> found;
    std::vector<GoalSeekStep> steps; // every run of the search in order, also of one that failed
    std::optional<GoalSeekError::Kind> failure; // why no value was found, unless the case's
                                                // own inputs were rejected or it was stopped
    bool interrupted = false;                   // the search was stopped (status "interrupted")
};

// The status name of a search that ends with `kind`.
std::string_view GoalSeekStatusName(GoalSeekError::Kind kind);

// Searches from the case's inputs and writes the solution's result file. `progress` is told of
// each run; `cancel`, looked at after each run, stops the search (status "interrupted").
GoalSeekCase SolveCase(const StudyCase& study, const GoalSeekRequest& request,
                       char decimalSeparator, const CancelToken* cancel = nullptr,
                       const ProgressReport& progress = {});

// The words printed with every goal seek and kept in its JSON: why its results differ from a
// default run's.
inline constexpr std::string_view kPreciseSettingsNote =
    "The search and its result file use solver tolerances a million times tighter than a "
    "default run; a default run of the same inputs differs by about a tenth of a percent.";

// The lines printed after the case's own when a value was found: the value, the result it
// reaches, the runs, and kPreciseSettingsNote.
std::string GoalSeekLines(const GoalSeekCase& solved, const GoalSeekRequest& request);

// {"goal_seek": {"solve_for", "unit", "target", "target_value", "between", "relative_tolerance",
// "found", "value", "reached", "runs", "steps": [{"input", "result"}], "settings_note"}}, for
// the case's JSON object; "value" and "reached" are null when nothing was found.
Json GoalSeekJson(const GoalSeekCase& solved, const GoalSeekRequest& request);

} // namespace quorvane::batch
