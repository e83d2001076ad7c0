// The Sutterby law: eta_ref = eta0 * [asinh(b g) / (b g)]^a.

#include "core/material/Laws.h"

#include "core/base/Precision.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 3> kParameters = {{
    {"eta0", Quantity::Viscosity, Range::Positive, "zero-shear viscosity"},
    {"a", Quantity::Dimensionless, Range::BelowOne, "exponent of shear thinning"},
    {"b", Quantity::Time, Range::Positive, "time constant"},
}};

// No floor on the reduced rate (the built-in pairing with its own Arrhenius shift keeps one:
// BuiltInPairing.cpp). asinh(x)/x tends to 1 as x tends to 0, and asinh keeps its accuracy for
// small x where the logarithmic form would cancel to zero.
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

std::unique_ptr<ViscosityLaw> Build(const ParameterValues& v) {
    return std::make_unique<SutterbyLaw>(v[0], v[1], v[2]);
}

void Start(const CurveEstimate& e, std::span<const ParameterInfo> params, ParameterValues& v) {
    // At high rates [asinh(bg)/(bg)]^a falls nearly as g^-a.
    SetValueOf(params, v, "eta0", std::exp(e.lnEta0));
    SetValueOf(params, v, "a", std::clamp(-e.thinningSlope, 0.05, 0.9));
    SetValueOf(params, v, "b", std::exp(-e.lnTransition));
}

constexpr LawFitting kFitting{
    .start = &Start, .hasTransition = true, .held = {}, .listed = 4, .zeroShear = "eta0"};

} // namespace

const LawDefinition& SutterbyLawDefinition() {
    static const LawDefinition definition{.name = "sutterby",
                                          .formula = "eta0 * [asinh(b g) / (b g)]^a",
                                          .parameters = kParameters,
                                          .build = &Build,
                                          .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
