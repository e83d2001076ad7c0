#pragma once
// A material fitted to rheometer measurements: one least-squares fit of a law and a
// temperature shift to all temperatures at once, on the logarithm of the viscosity, so that
// every point weighs by its relative error whatever its magnitude. The model fitted is the
// one runs use (each law's and shift's own code), with bounds that keep every coefficient
// physical, started from several points (see FitStart.h), and the covariance of the
// coefficients at the optimum gives 95 % intervals and the correlations that tell which
// coefficients the data pin down only in combination.
//
// For a window and the command-line tool alike: FitMaterial takes the measurements and the
// options and returns the material, the table of coefficients, remarks in plain words and the
// curves to chart. It throws FitInputError for data or options that cannot be fitted and
// FitFailure when no fit converges.
//
// Its parts, one job each: the request and its check (FitOptions), the data against the model
// (FitDataCheck), the coefficients as fitted numbers (FitParameters), the starting points
// (FitStart) and the search from them (FitSearch) on the least-squares problem (FitProblem),
// the intervals and correlations (FitIntervals), the remarks (FitRemarks), the curves
// (FitCurves) and the naming of the material (FitNaming).

#include "core/fit/FitOptions.h"
#include "core/fit/FitResult.h"
#include "core/fit/Measurements.h"

namespace quorvane {

// Checks the options (CheckFitOptions), then the data against the model asked for, and fits.
FitResult FitMaterial(const MeasurementSet& data, const FitOptions& options);

} // namespace quorvane
