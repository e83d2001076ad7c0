#pragma once
// What a chart of a fit shows, in the units of the measurements (1/s or rad/s, Pa.s): per
// temperature the measured points, the fitted curve over their range and the residuals, and
// the master curve at the reference temperature over the whole range of reduced rates. Kept
// apart from any drawing so that the window and the command-line tool chart the same numbers.

#include "core/fit/Measurements.h"
#include "core/material/Models.h"

#include <vector>

namespace quorvane {

struct CurvePoint {
    double rate = 0;  // 1/s (rad/s for oscillatory data)
    double value = 0; // Pa.s, or percent for residuals
};

struct TemperatureCurves {
    double temperature = 0;            // degC
    std::vector<CurvePoint> measured;  // rising in rate
    std::vector<CurvePoint> fitted;    // evenly spaced on a log scale over the measured rates
    std::vector<CurvePoint> residuals; // 100 (measured / fitted - 1), at the measured rates
};

struct FitCurves {
    MeasurementKind kind = MeasurementKind::SteadyShear;
    double tRef = 0;                             // degC
    std::vector<TemperatureCurves> temperatures; // rising in temperature
    // eta(t_ref, g) over the reduced rates aT g of all points.
    std::vector<CurvePoint> master;
};

// The curves of `model` against the measurements. Leaves arithmetic faults in the
// floating-point flags for the caller to check.
FitCurves ComputeFitCurves(const MeasurementSet& data, const std::vector<TemperatureGroup>& groups,
                           const ViscosityModel& model, double tRef);

} // namespace quorvane
