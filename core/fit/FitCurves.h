#pragma once
// The curves of a fit to its measurements (see ViscosityCurves).

#include "core/fit/Measurements.h"
#include "core/material/Models.h"
#include "core/material/ViscosityCurves.h"

#include <vector>

namespace quorvane {

// The curves of `model` against the measurements. Leaves arithmetic faults in the
// floating-point flags for the caller to check.
ViscosityCurves ComputeFitCurves(const MeasurementSet& data,
                                 const std::vector<TemperatureGroup>& groups,
                                 const ViscosityModel& model, double tRef);

} // namespace quorvane
