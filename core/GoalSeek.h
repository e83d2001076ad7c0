#pragma once
// Goal seek: the value of one numeric input that makes one derived result reach a target,
// e.g. the flow rate that a pump pressure of 80 kgf/cm2 carries, or the wall temperature that
// brings the melt out at 230 degC. The root is bracketed (from the current value outward, or in
// a range given) and then found by TOMS 748 (Boost.Math) to a relative tolerance in the target.
// The input stays within its field's test and, for the built-in melt's coefficients, within
// the range its law keeps them in. A result that moves in steps (the hottest point's height)
// is named as such once two runs give exactly the same result.
// Every evaluation is a whole run with PreciseSolverSettings, so that the result is a smooth
// function of the input; a run that faults ends the search with the fault named.

#include "core/CalculationInputs.h"
#include "core/DerivedResults.h"
#include "core/SolverSettings.h"
#include "core/base/LongJob.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

struct GoalSeekRequest {
    Field input = Field::FlowRate; // a real field (not a count, not the file name)
    const DerivedQuantity* target = nullptr;
    double targetValue = 0;                           // in the target's unit
    std::optional<std::pair<double, double>> between; // search range; unset: from the value
    // |result - target| <= this * |target|; near a target of 0, this * a thousandth of the
    // largest |result| the search has seen.
    double relativeTolerance = 1e-6;
    int maxRuns = 100; // runs in all, bracketing included
    SolverSettings settings = PreciseSolverSettings();
};

// One run of the search: the input's value and the result it gave.
struct GoalSeekStep {
    double input;
    double result;
};

struct GoalSeekResult {
    double value = 0;       // the input found
    double reached = 0;     // the target quantity at that input
    int runs = 0;           // runs made, bracketing included
    DerivedResults results; // everything at the input found
    std::vector<GoalSeekStep> steps;
};

class GoalSeekError : public std::runtime_error {
public:
    enum class Kind {
        BadRequest,   // an input or target that cannot be sought
        NotReached,   // no value in the range searched reaches the target
        RunFault,     // a run of the search failed: the message names the value and the fault
        NotConverged, // the run limit came first
    };
    GoalSeekError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Throws GoalSeekError (BadRequest) naming the first member of `request` that no search could
// work with: an input that is not a real field, no target, a target value or range end that is
// not finite, a range whose ends are equal, a tolerance not above 0, no runs allowed, or
// settings that CheckSolverSettings refuses.
void CheckGoalSeekRequest(const GoalSeekRequest& request);

// `base` must pass ValidateCalculationInputs; its value of the input starts the bracketing.
// After each run `progress` is told of it: the runs made, no total (the search ends when it
// converges), the run in words ("run 3: flow-rate = 80 gives 113.2") and its numbers, the
// input's value then the result. `cancel` is looked at after each run, never inside one; once
// set, the search ends with JobCancelled. Throws GoalSeekError; a request that
// CheckGoalSeekRequest refuses makes no run.
GoalSeekResult SeekGoal(const CalculationInputs& base, const GoalSeekRequest& request,
                        const CancelToken* cancel = nullptr, const ProgressReport& progress = {});

} // namespace quorvane
