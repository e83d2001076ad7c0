// The Sutterby law: eta_ref = eta0 * [asinh(b g) / (b g)]^a.

#include "core/material/Laws.h"

#include "core/base/Precision.h"
#include "core/material/SutMod.h"

#include <array>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 3> kParameters = {{
    {"eta0", Quantity::Viscosity, Range::Positive, "zero-shear viscosity"},
    {"a", Quantity::Dimensionless, Range::BelowOne, "exponent of shear thinning"},
    {"b", Quantity::Time, Range::Positive, "time constant"},
}};

// With its own Arrhenius shift the law keeps the floor on the reduced rate and its exact
// order of operations.
class BuiltInSutterby final : public ViscosityLaw {
public:
    BuiltInSutterby(double eta0, double a, double b) : eta0_(eta0), a_(a), b_(b) {}
    double Viscosity(double shift, double shearRate) const override {
        return ShiftedViscosity(shift, shearRate, eta0_, a_, b_);
    }

private:
    double eta0_, a_, b_;
};

// Any other shift: no floor. asinh(x)/x tends to 1 as x tends to 0, and asinh keeps its
// accuracy for small x where the logarithmic form would cancel to zero.
class SutterbyLaw final : public ViscosityLaw {
public:
    SutterbyLaw(double eta0, double a, double b) : eta0_(eta0), a_(a), b_(b) {}
    double Viscosity(double shift, double shearRate) const override {
        const double reduced = Store(Ext(shearRate) * shift);
        const double x = Store(Ext(b_) * reduced);
        const Ext bracket = x == 0 ? 1.0L : std::asinh(Ext(x)) / x;
        const double etaRef = Store(std::pow(bracket, Ext(a_)) * eta0_);
        return Store(Ext(etaRef) * shift);
    }

private:
    double eta0_, a_, b_;
};

std::unique_ptr<ViscosityLaw> Build(const ParameterValues& v, LowRateRule rule) {
    if (rule == LowRateRule::BuiltInFloor)
        return std::make_unique<BuiltInSutterby>(v[0], v[1], v[2]);
    return std::make_unique<SutterbyLaw>(v[0], v[1], v[2]);
}

} // namespace

const LawDefinition& SutterbyLawDefinition() {
    static const LawDefinition definition{"sutterby", "eta0 * [asinh(b g) / (b g)]^a", kParameters,
                                          &Build};
    return definition;
}

} // namespace quorvane
