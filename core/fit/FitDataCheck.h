#pragma once
// Data that cannot be fitted: none at all; for the model asked for, several temperatures without a
// shift, one temperature with a shift, fewer points than coefficients and one.

#include "core/fit/FitParameters.h"
#include "core/fit/Measurements.h"

#include <string>
#include <vector>

namespace quorvane {

// Throws FitInputError for a set without measurements.
void CheckMeasured(const MeasurementSet& data);

// Throws FitInputError naming the line of the file that shows the fault.
void CheckFittable(const MeasurementSet& data, const std::vector<TemperatureGroup>& groups,
                   const FitParameters& parameters);

// "200, 210, 220 degC": the temperatures of the groups, for messages.
std::string TemperatureList(const std::vector<TemperatureGroup>& groups);

} // namespace quorvane
