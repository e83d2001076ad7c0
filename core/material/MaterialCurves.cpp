#include "core/material/MaterialCurves.h"

#include "core/base/DisplayNumbers.h"
#include "core/base/FloatingPoint.h"
#include "core/material/Models.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace quorvane {

namespace {

constexpr double kLeastSpread = 20.0; // K
// Points per curve: smooth at any chart size.
constexpr int kPoints = 61;

} // namespace

std::array<double, 3> ChartTemperatures(double a, double b, double c) {
    double low = std::min({a, b, c});
    double high = std::max({a, b, c});
    if (high - low < kLeastSpread) {
        const double middle = (low + high) / 2;
        low = middle - kLeastSpread / 2;
        high = middle + kLeastSpread / 2;
    }
    return {low, (low + high) / 2, high};
}

MaterialCurves ComputeMaterialCurves(const MaterialData& material,
                                     const std::array<double, 3>& temperatures) {
    const ViscosityModel model = BuildViscosityModel(material);
    const double toPascalSeconds = 1.0 / UnitsOf(Quantity::Viscosity).siToProgram;
    MaterialCurves result;
    result.curves.kind = MeasurementKind::SteadyShear;
    for (const double t : temperatures) {
        const std::string at = "no curve at " + SignificantText(t, 6) + " degC: ";
        TemperatureCurves curve;
        curve.temperature = t;
        ClearArithmeticFlags();
        try {
            const double shift = model.ShiftFactor(t);
            const double from = std::log(kLowestChartRate);
            const double to = std::log(kHighestChartRate);
            for (int k = 0; k < kPoints; ++k) {
                const double rate = std::exp(from + (to - from) * k / (kPoints - 1));
                curve.fitted.push_back({rate, model.Viscosity(shift, rate) * toPascalSeconds});
            }
        } catch (const ShiftRangeError& error) {
            result.gaps.push_back(at + error.what());
            continue;
        }
        const bool finite =
            std::all_of(curve.fitted.begin(), curve.fitted.end(),
                        [](const CurvePoint& p) { return std::isfinite(p.value) && p.value > 0; });
        if (std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW) || !finite) {
            result.gaps.push_back(at + "the viscosity cannot be computed there");
            continue;
        }
        result.curves.temperatures.push_back(std::move(curve));
    }
    ClearArithmeticFlags();
    return result;
}

} // namespace quorvane
