#include "core/material/MaterialCurves.h"

#include "core/base/DisplayNumbers.h"
#include "core/base/FloatingPoint.h"
#include "core/material/Models.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

namespace {

constexpr double kLeastSpread = 20.0; // K

double RoundedRate(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", rate);
    return std::strtod(text, nullptr);
}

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
    return ComputeMaterialCurves(material, {temperatures.begin(), temperatures.end()},
                                 CurveRates{});
}

MaterialCurves ComputeMaterialCurves(const MaterialData& material,
                                     const std::vector<double>& temperatures,
                                     const CurveRates& rates) {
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
            const double shift = model.ShiftFactor(t, rates.pressure);
            const double from = std::log(rates.lowest);
            const double to = std::log(rates.highest);
            for (int k = 0; k < rates.count; ++k) {
                // The ends exactly as asked, the rates between evenly spaced on a log scale and
                // rounded to 15 significant digits, so that 100 is not 100.00000000000004.
                double rate = rates.highest;
                if (k == 0)
                    rate = rates.lowest;
                else if (k < rates.count - 1)
                    rate = RoundedRate(std::exp(from + (to - from) * k / (rates.count - 1)));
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
