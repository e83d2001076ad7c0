// The Carreau-Yasuda law: eta_ref = eta_inf + (eta0 - eta_inf) [1 + (lambda g)^a]^((n - 1)/a).

#include "core/material/Laws.h"

#include "core/base/Precision.h"

#include <array>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 5> kParameters = {{
    {"eta0", Quantity::Viscosity, Range::Positive, "zero-shear viscosity"},
    {"eta_inf", Quantity::Viscosity, Range::NonNegative, "viscosity at infinite shear rate"},
    {"lambda", Quantity::Time, Range::Positive, "time constant"},
    {"a", Quantity::Dimensionless, Range::Positive, "width of the transition (2 for Carreau)"},
    {"n", Quantity::Dimensionless, Range::Exponent, "power-law index"},
}};

class CarreauYasudaLaw final : public ViscosityLaw {
public:
    CarreauYasudaLaw(double eta0, double etaInf, double lambda, double a, double n)
        : eta0_(eta0), etaInf_(etaInf), lambda_(lambda), a_(a), n_(n) {}
    double Viscosity(double shift, double shearRate) const override {
        const double reduced = Store(Ext(shearRate) * shift);
        const Ext base = 1.0L + std::pow(Ext(lambda_) * reduced, Ext(a_));
        const Ext factor = std::pow(base, (Ext(n_) - 1.0L) / a_);
        const double etaRef = Store(etaInf_ + (Ext(eta0_) - etaInf_) * factor);
        return Store(Ext(etaRef) * shift);
    }

private:
    double eta0_, etaInf_, lambda_, a_, n_;
};

std::unique_ptr<ViscosityLaw> Build(const ParameterValues& v) {
    return std::make_unique<CarreauYasudaLaw>(v[0], v[1], v[2], v[3], v[4]);
}

std::string Check(const ParameterValues& v) {
    // Above eta0 the law would thicken with shear, and the stress could fall with rate.
    if (!(v[1] < v[0]))
        return "eta_inf must be below eta0";
    return {};
}

void Start(const CurveEstimate& e, std::span<const ParameterInfo> params, ParameterValues& v) {
    SetValueOf(params, v, "eta0", std::exp(e.lnEta0));
    SetValueOf(params, v, "lambda", std::exp(-e.lnTransition));
    SetValueOf(params, v, "a", 2.0); // the Carreau transition
    SetValueOf(params, v, "n", IndexFromSlope(e.thinningSlope, 0.95));
}

constexpr std::array<HeldCoefficient, 1> kHeld = {{{"eta_inf", 0.0, kNoSecondPlateau}}};
constexpr LawFitting kFitting{
    .start = &Start, .hasTransition = true, .held = kHeld, .listed = 2, .zeroShear = "eta0"};

} // namespace

const LawDefinition& CarreauYasudaLawDefinition() {
    static const LawDefinition definition{
        .name = "carreau-yasuda",
        .formula = "eta_inf + (eta0 - eta_inf) [1 + (lambda g)^a]^((n - 1)/a)",
        .parameters = kParameters,
        .build = &Build,
        .check = &Check,
        .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
