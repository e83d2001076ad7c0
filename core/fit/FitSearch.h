#pragma once
// The search from the starting points: each start solved in rising order of its cost, the
// lowest minimum kept.

#include "core/fit/FitProblem.h"
#include "core/fit/FitStart.h"

#include <vector>

namespace quorvane {

// The lowest minimum reached from `starts`. The search ends early once it has been reached
// from a few of them: starts that agree are not worth repeating. When no start converges within
// `maxIterations`, the one that came lowest is given twenty times that again (the solution then
// says `beyondCap`). Throws FitFailure when that does not converge either, and JobCancelled once
// `cancel` (may be null) is set; `progress` (may be empty) is told of each start fitted from.
Solution BestFromStarts(const FitParameters& parameters, const std::vector<FitPoint>& points,
                        const std::vector<StartingPoint>& starts, int maxIterations,
                        const CancelToken* cancel, const ProgressReport& progress);

} // namespace quorvane
