// The Arrhenius shift from an activation energy:
//   aT = exp(e_a / R * (1 / (T + 273.15) - 1 / (t_ref + 273.15))).

#include "core/material/Shifts.h"

#include "core/base/NumberText.h"
#include "core/base/Precision.h"
#include "core/base/Units.h"

#include <array>
#include <cmath>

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

} // namespace

const ShiftDefinition& ArrheniusShiftDefinition() {
    static const ShiftDefinition definition{
        "arrhenius", "exp(e_a / R (1 / (T + 273.15) - 1 / (t_ref + 273.15)))", kParameters, &Build};
    return definition;
}

} // namespace quorvane
