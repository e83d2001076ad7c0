#pragma once
// How far to trust the grid: the case is run again on finer (or, at the grid limits, coarser)
// grids across the gap and along the height, three grids in each direction with a ratio of
// two, and Richardson extrapolation with the order each direction shows estimates the
// discretisation error of every derived result at the grid given. The scheme is second order across
// the gap and first order along the height; the orders are measured, not assumed, and where a
// direction converges too irregularly to show one, its nominal order is used and said so. All runs
// use PreciseSolverSettings, so that the iterations' tolerances do not hide the discretisation. A
// run with the default settings at the grid given tells how far the run a user makes lies from the
// extrapolated value: its looser tolerances add to the discretisation error.

#include "core/CalculationInputs.h"
#include "core/DerivedResults.h"
#include "core/base/LongJob.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// One direction of refinement: the three grids and what they show.
struct GridDirection {
    std::vector<int> counts; // layers or height divisions of the grids, the given one first

    // False when the grid limits left no other grids in this direction: its error part is
    // then 0 only because it is not known.
    bool estimated() const { return counts.size() >= 3; }
};

// One quantity: its value at the grid given, the estimated error there and the extrapolated
// value (value - error).
struct GridEstimate {
    std::string_view name; // as in kDerivedQuantities
    double value = 0;
    double error = 0;
    double extrapolated = 0;
    double errorAcross = 0; // the part from the layers across the gap
    double errorAlong = 0;  // the part from the divisions along the height
    double orderAcross = 0; // observed, or the nominal 2 when not observed
    double orderAlong = 0;  // observed, or the nominal 1 when not observed
    bool orderAcrossObserved = false;
    bool orderAlongObserved = false;
    double defaultValue = 0;    // of the run with the default settings at the grid given
    double defaultDistance = 0; // defaultValue - extrapolated
    // The default run's distance as a fraction of what it is measured against (a temperature's
    // change over the inlet temperature, a heat flow itself but at least a tenth of the
    // dissipation, the energy imbalance the dissipation, any other value itself); empty for
    // heights and positions, and when no direction could be estimated.
    std::optional<double> defaultShare;
    // Further than kDefaultRunFraction: a warning names the result.
    bool defaultFar = false;
};

// A default run further than this fraction from the extrapolated value is warned of.
inline constexpr double kDefaultRunFraction = 0.02;

struct GridCheckResult {
    GridDirection across;                // layers
    GridDirection along;                 // height divisions
    std::vector<GridEstimate> estimates; // every derived result, in kDerivedQuantities' order
    std::vector<std::string> warnings;   // plain words when the error is large
    int runs = 0;                        // with the precise settings; the default run apart
};

// Grid check of `inputs` (which must pass ValidateCalculationInputs). After each run `progress`
// is told the runs made and the runs the check makes in all (known before the first), and the
// grid of the run in words. A window runs the check on a thread of its own and cancels it
// between runs: `cancel` is looked at after each run, a run itself is not interrupted, and once
// set the check ends with JobCancelled. Throws what a run throws.
GridCheckResult CheckGrid(const CalculationInputs& inputs, const CancelToken* cancel = nullptr,
                          const ProgressReport& progress = {});

// The error estimate from three values on grids refined by a ratio of two (f1 the grid the
// estimate is for): the observed order p from (f3 - f2) / (f2 - f1) and the error of f1,
// f1 - f*, with f* the Richardson extrapolation. When the values do not converge
// monotonically, `nominal` is used as the order and `observed` is false.
struct RichardsonEstimate {
    double order;
    bool observed;
    double error; // of f1
};
RichardsonEstimate Richardson(double f1, double f2, double f3, bool f1IsFinest, double nominal);

} // namespace quorvane
