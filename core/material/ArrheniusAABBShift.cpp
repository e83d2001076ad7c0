// The built-in shift: aT = exp(aa / (T + 273) + bb), with the offset 273 exactly.

#include "core/material/Shifts.h"

#include "core/material/SutMod.h"

#include <array>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 2> kParameters = {{
    {"aa", Quantity::AbsoluteTemperature, Range::Finite, "activation temperature"},
    {"bb", Quantity::Dimensionless, Range::Finite, "offset of ln aT"},
}};

class ArrheniusAABBShift final : public TemperatureShift {
public:
    ArrheniusAABBShift(double aa, double bb) : aa_(aa), bb_(bb) {}
    double Factor(double t, double) const override { return ShiftFactor(t, aa_, bb_); }

private:
    double aa_, bb_;
};

std::unique_ptr<TemperatureShift> Build(const ParameterValues& v) {
    return std::make_unique<ArrheniusAABBShift>(v[0], v[1]);
}

} // namespace

const ShiftDefinition& ArrheniusAABBShiftDefinition() {
    static const ShiftDefinition definition{"arrhenius-aa-bb", "exp(aa / (T + 273) + bb)",
                                            kParameters, &Build};
    return definition;
}

} // namespace quorvane
