// No temperature dependence: aT = 1.

#include "core/material/Shifts.h"

#include <span>

namespace quorvane {

namespace {

class NoShift final : public TemperatureShift {
public:
    double Factor(double, double) const override { return 1.0; }
};

std::unique_ptr<TemperatureShift> Build(const ParameterValues&) {
    return std::make_unique<NoShift>();
}

} // namespace

const ShiftDefinition& NoShiftDefinition() {
    static const ShiftDefinition definition{"none", "1", std::span<const ParameterInfo>{}, &Build};
    return definition;
}

} // namespace quorvane
