// The Arrhenius shift from an activation energy:
//   aT = exp(e_a / R * (1 / (T + 273.15) - 1 / (t_ref + 273.15))).

#include "core/material/Shifts.h"

#include "core/base/NumberText.h"
#include "core/base/Precision.h"
#include "core/base/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 2> kParameters = {{
    {"e_a", Quantity::ActivationEnergy, Range::NonNegative, "activation energy of flow"},
    {"t_ref", Quantity::Temperature, Range::Celsius, "reference temperature"},
}};

class ArrheniusShift final : public TemperatureShift {
public:
    ArrheniusShift(double activationEnergy, double tRef)
        : activation_(Ext(activationEnergy) / kGasConstant),
          inverseReference_(1.0L / (Ext(tRef) + kKelvinOffset)) {}
    double Factor(double t, double) const override {
        const Ext absolute = Ext(t) + kKelvinOffset;
        if (!(absolute > 0))
            throw ShiftRangeError(t, -static_cast<double>(kKelvinOffset),
                                  "the Arrhenius shift is defined only above -273.15 degC");
        return Store(std::exp(activation_ * (1.0L / absolute - inverseReference_)));
    }

private:
    Ext activation_;
    Ext inverseReference_;
};

std::unique_ptr<TemperatureShift> Build(const ParameterValues& v) {
    return std::make_unique<ArrheniusShift>(v[0], v[1]);
}

std::vector<ParameterValues> Start(const ShiftEstimate& e, std::span<const ParameterInfo> params) {
    // ln aT = e_a / R (1/T - 1/T_r): a line through the origin in h = 1/T - 1/T_r.
    const double inverseReference = Store(1.0 / (e.temperatures[e.reference] + kKelvinOffset));
    double shh = 0, shl = 0;
    for (std::size_t k = 0; k < e.temperatures.size(); ++k) {
        // Evaluated in extended precision with the offset, then rounded once.
        const double h = Store(1.0 / (e.temperatures[k] + kKelvinOffset) - inverseReference);
        shh += h * h;
        shl += h * e.logShifts[k];
    }
    ParameterValues v(params.size(), std::numeric_limits<double>::quiet_NaN());
    SetValueOf(params, v, "e_a",
               shh > 0 ? std::max(0.0, static_cast<double>(kGasConstant) * shl / shh) : 0.0);
    SetValueOf(params, v, "t_ref", e.tRef);
    return {v};
}

constexpr ShiftFitting kFitting{.start = &Start};

} // namespace

const ShiftDefinition& ArrheniusShiftDefinition() {
    static const ShiftDefinition definition{
        .name = "arrhenius",
        .formula = "exp(e_a / R (1 / (T + 273.15) - 1 / (t_ref + 273.15)))",
        .parameters = kParameters,
        .build = &Build,
        .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
