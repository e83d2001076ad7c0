#pragma once
// The name and the source of a fitted material, each one line without control characters:
// the name given, or one made from the law, the shift and the file's name; the source says
// what the material was fitted to and how well.

#include "core/fit/FitOptions.h"
#include "core/fit/FitParameters.h"
#include "core/fit/Measurements.h"

#include <string>

namespace quorvane {

// The name `options` give, or "<law> with <shift>, fitted to <file name>" ("<law>, fitted to
// ..." without a shift).
std::string FittedMaterialName(const FitOptions& options, const FitParameters& parameters,
                               const MeasurementSet& data);

// "fitted to <file>: N points at M temperatures, <kind of data>, RMS relative error E %".
std::string FittedMaterialSource(const MeasurementSet& data, int points, int temperatures,
                                 double rmsRelativeError);

// `source` with the coefficients held as asked ("; held as given, not fitted: n = 0.252,
// tau_star = 30800 Pa"): a material fitted to zero-shear viscosities owes its shear thinning
// to them, and its file should say so.
std::string HeldInSource(const std::string& source, const FitParameters& parameters);

} // namespace quorvane
