#pragma once
// What quorvane-fit prints on success: the model and data in one sentence, a table of the
// coefficients in SI units with their 95 % intervals, the RMS relative error and the remarks
// on what the data do not pin down.

#include "core/fit/MaterialFit.h"

#include <string>

namespace quorvane::fit {

std::string FormatFitReport(const FitResult& result, const MeasurementSet& data);

} // namespace quorvane::fit
