// The power law eta_ref = k g^(n - 1), capped at low shear rates so that eta g stays continuous
// and rising from zero: either on the shear rate itself, eta = k max(g, g_min)^(n - 1), or,
// when a zero-shear viscosity is given, eta_ref = min(eta0, k g^(n - 1)). Without a cap the
// viscosity would be infinite where the shear rate vanishes, in the middle of the opening.

#include "core/material/Laws.h"

#include "core/base/Precision.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 4> kParameters = {{
    {"k", Quantity::Consistency, Range::Positive, "consistency"},
    {"n", Quantity::Dimensionless, Range::Exponent, "power-law index"},
    {"eta0", Quantity::Viscosity, Range::Positive,
     "optional zero-shear viscosity that caps the law", true},
    {"shear_rate_min", Quantity::ShearRate, Range::Positive,
     "optional shear rate below which the viscosity stays constant (default 0.001 1/s)", true},
}};

constexpr double kDefaultShearRateMin = 1e-3; // 1/s

// Cap on the shear rate itself, before the shift: eta = aT k (aT max(g, g_min))^(n - 1).
class CappedRatePowerLaw final : public ViscosityLaw {
public:
    CappedRatePowerLaw(double k, double n, double rateMin) : k_(k), n_(n), rateMin_(rateMin) {}
    double Viscosity(double shift, double shearRate) const override {
        const double reduced = Store(Ext(std::max(shearRate, rateMin_)) * shift);
        const double etaRef = Store(k_ * std::pow(Ext(reduced), Ext(n_) - 1.0L));
        return Store(Ext(etaRef) * shift);
    }

private:
    double k_, n_, rateMin_;
};

// Cap on the viscosity: eta_ref = min(eta0, k r^(n - 1)) at the reduced rate r. Below the rate
// where the two meet, eta0 holds; comparing rates there avoids 0^(n - 1) at r = 0.
class CappedViscosityPowerLaw final : public ViscosityLaw {
public:
    CappedViscosityPowerLaw(double k, double n, double eta0)
        : k_(k), n_(n), eta0_(eta0),
          crossover_(n < 1 ? Store(std::pow(Ext(k) / eta0, 1.0L / (1.0L - Ext(n)))) : 0) {}
    double Viscosity(double shift, double shearRate) const override {
        const double reduced = Store(Ext(shearRate) * shift);
        double etaRef;
        if (n_ == 1.0)
            etaRef = std::min(eta0_, k_); // Newtonian
        else if (reduced <= crossover_)
            etaRef = eta0_;
        else
            etaRef = Store(k_ * std::pow(Ext(reduced), Ext(n_) - 1.0L));
        return Store(Ext(etaRef) * shift);
    }

private:
    double k_, n_, eta0_, crossover_;
};

std::unique_ptr<ViscosityLaw> Build(const ParameterValues& v) {
    if (IsGiven(v[2]))
        return std::make_unique<CappedViscosityPowerLaw>(v[0], v[1], v[2]);
    return std::make_unique<CappedRatePowerLaw>(v[0], v[1],
                                                IsGiven(v[3]) ? v[3] : kDefaultShearRateMin);
}

std::string Check(const ParameterValues& v) {
    if (IsGiven(v[2]) && IsGiven(v[3]))
        return "give either eta0 or shear_rate_min as the low-rate cap, not both";
    return {};
}

void Start(const CurveEstimate& e, std::span<const ParameterInfo> params, ParameterValues& v) {
    // k is the viscosity at 1/s. The optional caps are left out of a fit.
    SetValueOf(params, v, "k", std::exp(e.whole.intercept));
    SetValueOf(params, v, "n", IndexFromSlope(e.whole.slope, 1.0));
}

constexpr LawFitting kFitting{.start = &Start, .hasTransition = false, .held = {}, .listed = 3};

} // namespace

const LawDefinition& PowerLawDefinition() {
    static const LawDefinition definition{.name = "power-law",
                                          .formula = "k g^(n - 1)",
                                          .parameters = kParameters,
                                          .build = &Build,
                                          .check = &Check,
                                          .fitting = &kFitting};
    return definition;
}

} // namespace quorvane
