// An exponential shift, aT = exp(-b (T - t_ref)): the temperature dependence of handbook
// power laws that scale the consistency by exp(-beta T). With superposition the consistency
// scales by aT^n, so such a law's beta is b * n.

#include "core/material/Shifts.h"

#include "core/base/Precision.h"

#include <array>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 2> kParameters = {{
    {"b", Quantity::PerKelvin, Range::NonNegative, "fall of ln aT per kelvin"},
    {"t_ref", Quantity::Temperature, Range::Celsius, "reference temperature"},
}};

class ExponentialShift final : public TemperatureShift {
public:
    ExponentialShift(double b, double tRef) : b_(b), tRef_(tRef) {}
    double Factor(double t, double) const override {
        return Store(std::exp(-Ext(b_) * (Ext(t) - tRef_)));
    }

private:
    double b_, tRef_;
};

std::unique_ptr<TemperatureShift> Build(const ParameterValues& v) {
    return std::make_unique<ExponentialShift>(v[0], v[1]);
}

} // namespace

const ShiftDefinition& ExponentialShiftDefinition() {
    static const ShiftDefinition definition{"exponential", "exp(-b (T - t_ref))", kParameters,
                                            &Build};
    return definition;
}

} // namespace quorvane
