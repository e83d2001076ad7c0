// The WLF shift with a natural exponent, as Cross-WLF data sheets use it:
//   aT = exp(-c1 (T - t_ref) / (c2 + T - t_ref)),
// defined only where c2 + T - t_ref > 0: at c2 + T - t_ref = 0 the factor is infinite, and
// below it the formula turns over and would give a viscosity that falls as the melt cools.
//
// A data sheet's pressure term moves the reference temperature of the numerator only:
//   aT = exp(-A1 (T - T*) / (A2 + T - T*)),  T* = D2 + D3 p,  A2 = A2~ + D3 p,
// and the sheet lists A2~, so that the denominator A2 + T - T* = A2~ + T - D2 does not depend
// on the pressure, and neither does the range where the shift is defined.

#include "core/material/Shifts.h"

#include "core/base/NumberText.h"
#include "core/base/Precision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 3> kParameters = {{
    {"c1", Quantity::Dimensionless, Range::NonNegative, "WLF constant C1 (natural logarithm)"},
    {"c2", Quantity::TemperatureDifference, Range::Positive, "WLF constant C2"},
    {"t_ref", Quantity::Temperature, Range::Celsius, "reference temperature"},
}};

std::string Celsius(double t) {
    return FormatFixed(t, 8, 1, '.') + " degC";
}

class WlfShift final : public TemperatureShift {
public:
    WlfShift(double c1, double c2, double tRef, double perPressure)
        : c1_(c1), c2_(c2), tRef_(tRef), perPressure_(perPressure) {}
    double Factor(double t, double pressure) const override {
        const Ext aboveReference = Ext(t) - Ext(tRef_);
        const Ext denominator = Ext(c2_) + aboveReference;
        if (!(denominator > 0)) {
            const double lowest = Store(Ext(tRef_) - c2_);
            throw ShiftRangeError(t, lowest,
                                  "the melt reaches " + Celsius(t) +
                                      ", where the WLF shift is not defined (it holds only "
                                      "above " +
                                      Celsius(lowest) + ")");
        }
        // With no pressure term this is T - t_ref to the last bit.
        const Ext above = aboveReference - Ext(perPressure_) * pressure;
        return Store(std::exp(-Ext(c1_) * above / denominator));
    }
    bool DependsOnPressure() const override { return perPressure_ != 0; }

private:
    double c1_, c2_, tRef_, perPressure_;
};

std::unique_ptr<TemperatureShift> Build(const ParameterValues& v) {
    return MakeWlfShift(v[0], v[1], v[2], 0);
}

// A fitted shift must stay defined this far below the lowest measured temperature, K.
constexpr double kWlfMargin = 1.0;

std::vector<ParameterValues> Start(const ShiftEstimate& e, std::span<const ParameterInfo> params) {
    // For a given c2, ln aT(T_k) - ln aT(T_r) = c1 (g(T_r) - g(T_k)) with
    // g(T) = (T - t_ref) / (c2 + T - t_ref) is linear in c1. Try c2 from close above the
    // lowest value that keeps the shift defined over the data to far above it.
    const double lowestC2 = LowestWlfC2(e.tRef, e.lowestTemperature);
    std::vector<ParameterValues> starts;
    for (const double above : {50.0, 150.0, 400.0}) {
        const double c2 = lowestC2 + above;
        const auto g = [&](double t) { return (t - e.tRef) / (c2 + t - e.tRef); };
        double shh = 0, shl = 0;
        for (std::size_t k = 0; k < e.temperatures.size(); ++k) {
            const double h = g(e.temperatures[e.reference]) - g(e.temperatures[k]);
            shh += h * h;
            shl += h * e.logShifts[k];
        }
        ParameterValues v(params.size(), std::numeric_limits<double>::quiet_NaN());
        SetValueOf(params, v, "c1", shh > 0 ? std::max(0.0, shl / shh) : 0.0);
        SetValueOf(params, v, "c2", c2);
        SetValueOf(params, v, "t_ref", e.tRef);
        starts.push_back(v);
    }
    return starts;
}

// c2 bounds the temperatures where the shift is defined: T > t_ref - c2.
double Lowest(std::string_view key, double tRef, double lowestTemperature) {
    return key == "c2" ? LowestWlfC2(tRef, lowestTemperature)
                       : std::numeric_limits<double>::quiet_NaN();
}

constexpr ShiftFitting kFitting{.start = &Start, .lowest = &Lowest};

} // namespace

double LowestWlfC2(double tRef, double lowestTemperature) {
    return std::max(tRef - lowestTemperature, 0.0) + kWlfMargin;
}

std::unique_ptr<TemperatureShift> MakeWlfShift(double c1, double c2, double tRef,
                                               double perPressure) {
    return std::make_unique<WlfShift>(c1, c2, tRef, perPressure);
}

const ShiftDefinition& WlfShiftDefinition() {
    static const ShiftDefinition definition{.name = "wlf",
                                            .formula = "exp(-c1 (T - t_ref) / (c2 + T - t_ref))",
                                            .parameters = kParameters,
                                            .build = &Build,
                                            .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
