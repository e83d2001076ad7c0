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

// One start with nothing to set: the law alone is fitted, to data at one temperature.
std::vector<ParameterValues> Start(const ShiftEstimate&, std::span<const ParameterInfo>) {
    return {ParameterValues{}};
}

constexpr ShiftFitting kFitting{.start = &Start};

} // namespace

const ShiftDefinition& NoShiftDefinition() {
    static const ShiftDefinition definition{.name = "none",
                                            .formula = "1",
                                            .parameters = std::span<const ParameterInfo>{},
                                            .build = &Build,
                                            .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
