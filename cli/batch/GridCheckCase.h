#pragma once
// quorvane-batch --grid-check: how far to trust the grid of a case. The case runs and writes
// its result file as it would without the check; CheckGrid then runs it again on finer (or,
// at the grid limits, coarser) grids across the gap and along the height and estimates the
// discretisation error of the inlet pressure and the outlet average temperature.

#include "cli/batch/CaseJson.h"
#include "core/GridCheck.h"
#include "core/StudyCase.h"
#include "core/StudyReport.h"

#include <optional>
#include <string>

namespace quorvane::batch {

struct GridCheckCase {
    CaseReport report;                    // the case's own run, with the default settings
    std::optional<GridCheckResult> check; // when the case finished and every run of the check
    std::string failure;                  // why the check failed, when the case finished but a
                                          // run of the check did not
};

// Runs the case, then the check when the case finished.
GridCheckCase CheckCaseGrid(const StudyCase& study, char decimalSeparator);

// The lines printed after the case's own: the grids, and for each quantity its value at the
// grid given, the estimated error (across the gap and along the height, with the orders seen)
// and the extrapolated value; then the warnings.
std::string GridCheckLines(const GridCheckCase& checked);

// {"grid_error": {NAME: error}, "extrapolated": {NAME: value}, "grid_check": {"runs",
// "solver_settings", "layers", "height_divisions", "quantities": {NAME: {"value",
// "error_across", "error_along", "order_across", "order_across_observed", "order_along",
// "order_along_observed"}}, "warnings", "failure": null}}: names as in the results, the
// estimated quantities alone, the values those of the check's runs. When the check did not
// run, the three are null; when a run of the check failed, "grid_check" is {"failure": why}.
Json GridCheckJson(const GridCheckCase& checked);

} // namespace quorvane::batch
