// The Cross law: eta_ref = eta0 / (1 + (eta0 g / tau_star)^(1 - n)).

#include "core/material/Laws.h"

#include "core/base/Precision.h"

#include <array>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 3> kParameters = {{
    {"eta0", Quantity::Viscosity, Range::Positive, "zero-shear viscosity"},
    {"n", Quantity::Dimensionless, Range::Exponent, "power-law index at high shear rates"},
    {"tau_star", Quantity::Stress, Range::Positive, "stress at the transition to shear thinning"},
}};

class CrossLaw final : public ViscosityLaw {
public:
    CrossLaw(double eta0, double n, double tauStar) : eta0_(eta0), n_(n), tauStar_(tauStar) {}
    double Viscosity(double shift, double shearRate) const override {
        const double reduced = Store(Ext(shearRate) * shift);
        // Finite at zero rate: 0^(1 - n) is 0 for n < 1, and 1 for the Newtonian n = 1.
        const Ext ratio = Ext(eta0_) * reduced / tauStar_;
        const double etaRef = Store(eta0_ / (1.0L + std::pow(ratio, 1.0L - n_)));
        return Store(Ext(etaRef) * shift);
    }

private:
    double eta0_, n_, tauStar_;
};

std::unique_ptr<ViscosityLaw> Build(const ParameterValues& v) {
    return std::make_unique<CrossLaw>(v[0], v[1], v[2]);
}

void Start(const CurveEstimate& e, std::span<const ParameterInfo> params, ParameterValues& v) {
    // The Cross law meets its plateau where eta0 g = tau_star.
    SetValueOf(params, v, "eta0", std::exp(e.lnEta0));
    SetValueOf(params, v, "n", IndexFromSlope(e.thinningSlope, 0.95));
    SetValueOf(params, v, "tau_star", std::exp(e.lnEta0 + e.lnTransition));
}

// The law most data sheets give: what a fit offers first.
constexpr LawFitting kFitting{
    .start = &Start, .hasTransition = true, .held = {}, .listed = 1, .zeroShear = "eta0"};

} // namespace

const LawDefinition& CrossLawDefinition() {
    static const LawDefinition definition{.name = "cross",
                                          .formula = "eta0 / (1 + (eta0 g / tau_star)^(1 - n))",
                                          .parameters = kParameters,
                                          .build = &Build,
                                          .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
