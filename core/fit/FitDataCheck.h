#pragma once
// Data that cannot be fitted: none at all; for the model asked for, several temperatures without a
// shift, one temperature with a shift, fewer points than coefficients and one; zero-shear
// viscosities for a law without a plateau, or with law coefficients they cannot determine left
// free.

#include "core/fit/FitParameters.h"
#include "core/fit/Measurements.h"

#include <string>
#include <vector>

namespace quorvane {

// Throws FitInputError for a set without measurements.
void CheckMeasured(const MeasurementSet& data);

// Throws FitInputError naming the line of the file that shows the fault, or for zero-shear
// data the coefficients that must be held.
void CheckFittable(const MeasurementSet& data, const std::vector<TemperatureGroup>& groups,
                   const FitParameters& parameters);

// "200, 210, 220 degC": the temperatures of the groups, for messages.
std::string TemperatureList(const std::vector<TemperatureGroup>& groups);

} // namespace quorvane
