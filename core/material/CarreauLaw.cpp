// The Carreau law: eta_ref = eta_inf + (eta0 - eta_inf) [1 + (lambda g)^2]^((n - 1)/2), the
// Carreau-Yasuda law with its transition width fixed at 2.

#include "core/material/Laws.h"

#include "core/base/Precision.h"

#include <array>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 4> kParameters = {{
    {"eta_inf", Quantity::Viscosity, Range::NonNegative, "viscosity at infinite shear rate"},
    {"eta0", Quantity::Viscosity, Range::Positive, "zero-shear viscosity"},
    {"lambda", Quantity::Time, Range::Positive, "time constant"},
    {"n", Quantity::Dimensionless, Range::Exponent, "power-law index"},
}};

class CarreauLaw final : public ViscosityLaw {
public:
    CarreauLaw(double etaInf, double eta0, double lambda, double n)
        : etaInf_(etaInf), eta0_(eta0), lambda_(lambda), n_(n) {}
    double Viscosity(double shift, double shearRate) const override {
        const double reduced = Store(Ext(shearRate) * shift);
        const Ext x = Ext(lambda_) * reduced;
        const Ext factor = std::pow(1.0L + x * x, (Ext(n_) - 1.0L) / 2);
        const double etaRef = Store(etaInf_ + (Ext(eta0_) - etaInf_) * factor);
        return Store(Ext(etaRef) * shift);
    }

private:
    double etaInf_, eta0_, lambda_, n_;
};

std::unique_ptr<ViscosityLaw> Build(const ParameterValues& v) {
    return std::make_unique<CarreauLaw>(v[0], v[1], v[2], v[3]);
}

std::string Check(const ParameterValues& v) {
    // Above eta0 the law would thicken with shear, and the stress could fall with rate.
    if (!(v[0] < v[1]))
        return "eta_inf must be below eta0";
    return {};
}

void Start(const CurveEstimate& e, std::span<const ParameterInfo> params, ParameterValues& v) {
    // The bracket turns down where lambda g = 1, and falls as g^(n - 1) beyond.
    SetValueOf(params, v, "eta0", std::exp(e.lnEta0));
    SetValueOf(params, v, "lambda", std::exp(-e.lnTransition));
    SetValueOf(params, v, "n", IndexFromSlope(e.thinningSlope, 0.95));
}

constexpr std::array<HeldCoefficient, 1> kHeld = {{{"eta_inf", 0.0, kNoSecondPlateau}}};
constexpr LawFitting kFitting{
    .start = &Start, .hasTransition = true, .held = kHeld, .listed = 5, .zeroShear = "eta0"};

} // namespace

const LawDefinition& CarreauLawDefinition() {
    static const LawDefinition definition{
        .name = "carreau",
        .formula = "eta_inf + (eta0 - eta_inf) [1 + (lambda g)^2]^((n - 1)/2)",
        .parameters = kParameters,
        .build = &Build,
        .check = &Check,
        .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
