#pragma once
// What a chart of a material shows: its viscosity against shear rate at three temperatures,
// computed by the solver's own model of the material, in the units of rheometer data (1/s,
// Pa.s), so that the viscosity chart draws it as it draws a fit.

#include "core/material/MaterialData.h"
#include "core/material/ViscosityCurves.h"

#include <array>
#include <string>
#include <vector>

namespace quorvane {

// The shear rates charted, 1/s: from creeping flow to the wall of a fast slit.
inline constexpr double kLowestChartRate = 1e-2;
inline constexpr double kHighestChartRate = 1e4;

// The three temperatures charted for a run whose walls and inlet are at `a`, `b` and `c`
// degC: the lowest, the middle and the highest, spread at least 20 K apart in all so that the
// curves part on the chart even for an isothermal run. Rising.
std::array<double, 3> ChartTemperatures(double a, double b, double c);

struct MaterialCurves {
    ViscosityCurves curves; // one fitted curve per temperature that has one; no points
    // Why a temperature has no curve ("no curve at 140 degC: ..."), one sentence each.
    std::vector<std::string> gaps;
};

// The shear rates of a curve: `count` rates evenly spaced on a log scale from `lowest` to
// `highest` (1/s; one rate, `lowest`, for a count of 1), at the gauge pressure `pressure`
// (gf/cm2) for a viscosity that depends on it.
struct CurveRates {
    double lowest = kLowestChartRate;
    double highest = kHighestChartRate;
    int count = 61; // smooth at any chart size
    double pressure = 0;
};

// The curves of a material that CheckMaterial accepts: the window's chart at three
// temperatures, the material tool's table at the temperatures and rates asked for.
MaterialCurves ComputeMaterialCurves(const MaterialData& material,
                                     const std::array<double, 3>& temperatures);
MaterialCurves ComputeMaterialCurves(const MaterialData& material,
                                     const std::vector<double>& temperatures,
                                     const CurveRates& rates);

} // namespace quorvane
