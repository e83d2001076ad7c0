// The WLF shift with a natural exponent, as Cross-WLF data sheets use it:
//   aT = exp(-c1 (T - t_ref) / (c2 + T - t_ref)),
// defined only where c2 + T - t_ref > 0: at c2 + T - t_ref = 0 the factor is infinite, and
// below it the formula turns over and would give a viscosity that falls as the melt cools.

#include "core/material/Shifts.h"

#include "core/base/NumberText.h"
#include "core/base/Precision.h"

#include <array>
#include <cmath>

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
        const Ext reference = Ext(tRef_) + Ext(perPressure_) * pressure;
        const Ext above = Ext(t) - reference;
        const Ext denominator = Ext(c2_) + above;
        if (!(denominator > 0)) {
            const double lowest = Store(reference - c2_);
            throw ShiftRangeError(t, lowest,
                                  "the melt reaches " + Celsius(t) +
                                      ", where the WLF shift is not defined (it holds only "
                                      "above " +
                                      Celsius(lowest) + ")");
        }
        return Store(std::exp(-Ext(c1_) * above / denominator));
    }
    bool DependsOnPressure() const override { return perPressure_ != 0; }

private:
    double c1_, c2_, tRef_, perPressure_;
};

std::unique_ptr<TemperatureShift> Build(const ParameterValues& v) {
    return MakeWlfShift(v[0], v[1], v[2], 0);
}

} // namespace

std::unique_ptr<TemperatureShift> MakeWlfShift(double c1, double c2, double tRef,
                                               double perPressure) {
    return std::make_unique<WlfShift>(c1, c2, tRef, perPressure);
}

const ShiftDefinition& WlfShiftDefinition() {
    static const ShiftDefinition definition{"wlf", "exp(-c1 (T - t_ref) / (c2 + T - t_ref))",
                                            kParameters, &Build};
    return definition;
}

} // namespace quorvane
