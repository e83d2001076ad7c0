#include "core/fit/FitCurves.h"

#include "core/material/Quantity.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Points per fitted curve: smooth at any chart size.
constexpr int kCurvePoints = 80;

// The viscosity of the model in Pa.s.
double ViscosityInPascalSeconds(const ViscosityModel& model, double t, double rate) {
    return model.ViscosityAt(t, rate) / UnitsOf(Quantity::Viscosity).siToProgram;
}

template <typename Eta> std::vector<CurvePoint> Sampled(double lowest, double highest, Eta eta) {
    std::vector<CurvePoint> curve;
    const double from = std::log(lowest);
    const double to = std::log(highest);
    const int count = highest > lowest ? kCurvePoints : 1;
    for (int k = 0; k < count; ++k) {
        // The ends exactly at the measured rates, not at exp(log(rate)).
        const double rate = k == 0           ? lowest
                            : k == count - 1 ? highest
                                             : std::exp(from + (to - from) * k / (count - 1));
        curve.push_back({rate, eta(rate)});
    }
    return curve;
}

} // namespace

namespace {

// Zero-shear viscosities against temperature: each group's points at its temperature, and the
// fitted zero-shear viscosity over the measured temperatures as the master curve.
ViscosityCurves ZeroShearCurves(const MeasurementSet& data,
                                const std::vector<TemperatureGroup>& groups,
                                const ViscosityModel& model, double tRef) {
    ViscosityCurves curves;
    curves.kind = data.kind;
    curves.tRef = tRef;
    for (const TemperatureGroup& g : groups) {
        TemperatureCurves c;
        c.temperature = g.temperature;
        for (const std::size_t i : g.points) {
            const Measurement& p = data.points[i];
            const double fitted = ViscosityInPascalSeconds(model, p.temperature, 0);
            c.measured.push_back({p.temperature, p.viscosity});
            c.fitted.push_back({p.temperature, fitted});
            c.residuals.push_back({p.temperature, 100.0 * (p.viscosity / fitted - 1.0)});
        }
        curves.temperatures.push_back(std::move(c));
    }
    const double lowest = groups.front().temperature, highest = groups.back().temperature;
    const int count = highest > lowest ? kCurvePoints : 1;
    for (int k = 0; k < count; ++k) {
        const double t =
            k == count - 1 ? highest : lowest + (highest - lowest) * k / std::max(1, count - 1);
        curves.master.push_back({t, ViscosityInPascalSeconds(model, t, 0)});
    }
    return curves;
}

} // namespace

ViscosityCurves ComputeFitCurves(const MeasurementSet& data,
                                 const std::vector<TemperatureGroup>& groups,
                                 const ViscosityModel& model, double tRef) {
    if (data.kind == MeasurementKind::ZeroShear)
        return ZeroShearCurves(data, groups, model, tRef);
    ViscosityCurves curves;
    curves.kind = data.kind;
    curves.tRef = tRef;
    double lowestReduced = HUGE_VAL, highestReduced = 0;
    for (const TemperatureGroup& g : groups) {
        TemperatureCurves c;
        c.temperature = g.temperature;
        const double shift = model.ShiftFactor(g.temperature);
        for (const std::size_t i : g.points) {
            const Measurement& p = data.points[i];
            const double fitted = ViscosityInPascalSeconds(model, p.temperature, p.shearRate);
            c.measured.push_back({p.shearRate, p.viscosity});
            c.residuals.push_back({p.shearRate, 100.0 * (p.viscosity / fitted - 1.0)});
            lowestReduced = std::min(lowestReduced, p.shearRate * shift);
            highestReduced = std::max(highestReduced, p.shearRate * shift);
        }
        const double t = g.temperature;
        c.fitted = Sampled(c.measured.front().rate, c.measured.back().rate,
                           [&](double rate) { return ViscosityInPascalSeconds(model, t, rate); });
        curves.temperatures.push_back(std::move(c));
    }
    if (highestReduced > 0)
        curves.master = Sampled(lowestReduced, highestReduced, [&](double rate) {
            return ViscosityInPascalSeconds(model, tRef, rate);
        });
    return curves;
}

} // namespace quorvane
