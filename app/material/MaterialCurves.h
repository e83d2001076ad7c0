#pragma once
// What the material dialog charts: the viscosity of a material against shear rate at three
// temperatures, computed by the solver's own model of the material, in the units of the
// fitting charts (1/s, Pa.s), so that the fit's chart builder draws it.

#include "core/fit/FitCurves.h"
#include "core/material/MaterialData.h"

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
    FitCurves curves; // one fitted curve per temperature that has one; no points
    // Why a temperature has no curve ("no curve at 140 degC: ..."), one sentence each.
    std::vector<std::string> gaps;
};

// The curves of a material that CheckMaterial accepts.
MaterialCurves ComputeMaterialCurves(const MaterialData& material,
                                     const std::array<double, 3>& temperatures);

} // namespace quorvane
