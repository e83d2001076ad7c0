#include "core/fit/FitParameters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvane {

namespace {

// Coefficients that a fit to rheometer data holds at a set value, and why.
struct HeldChoice {
    std::string_view owner; // the law or shift
    std::string_view key;
    double value;
    std::string_view reason;
};
constexpr std::array<HeldChoice, 1> kHeldFixed = {{
    {"carreau-yasuda", "eta_inf", 0.0,
     "held at 0: a melt shows no second plateau within a rheometer's range"},
}};

// Positive coefficients are fitted by their logarithm within these bounds (program units):
// wide enough for any melt, narrow enough that exp() cannot overflow.
constexpr double kLowestLog = -46.0; // about 1e-20
constexpr double kHighestLog = 46.0; // about 1e20
// The smallest power-law index fitted: below it the stress would hardly rise with the rate.
constexpr double kLowestIndex = 0.01;
// The Sutterby exponent stays below 1, where the stress still rises with the rate.
constexpr double kHighestBelowOne = 0.999;
// The WLF shift must stay defined this far below the lowest measured temperature, K.
constexpr double kWlfMargin = 1.0;

// The step of a linear coefficient that the fit treats as one: e_a in tens of kJ/mol, so that
// all fitted numbers are of order one.
double UnitOf(Quantity quantity) {
    return quantity == Quantity::ActivationEnergy ? 1e4 : 1.0;
}

} // namespace

double LowestWlfC2(double tRef, double lowestTemperature) {
    return std::max(tRef - lowestTemperature, 0.0) + kWlfMargin;
}

FitParameters::FitParameters(const LawDefinition& law, const ShiftDefinition& shift, double tRef,
                             double lowestTemperature)
    : law_(&law), shift_(&shift), tRef_(tRef), lowestTemperature_(lowestTemperature) {
    const auto add = [&](std::string_view owner, std::span<const ParameterInfo> params,
                         bool inShift) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            const ParameterInfo& param = params[i];
            const auto choice =
                std::find_if(kHeldFixed.begin(), kHeldFixed.end(), [&](const HeldChoice& c) {
                    return c.owner == owner && c.key == param.key;
                });
            if (choice != kHeldFixed.end()) {
                held_.push_back({&param, inShift, i, choice->value, std::string(choice->reason)});
                continue;
            }
            if (param.optional) {
                held_.push_back(
                    {&param, inShift, i, std::numeric_limits<double>::quiet_NaN(), "left out"});
                continue;
            }
            if (param.range == Range::Celsius) {
                held_.push_back({&param, inShift, i, tRef, "chosen, not fitted"});
                continue;
            }
            FreeParameter p;
            p.param = &param;
            p.inShift = inShift;
            p.index = i;
            switch (param.range) {
            case Range::Positive:
                p.scale = FitScale::Logarithmic;
                p.lower = kLowestLog;
                p.upper = kHighestLog;
                p.lowestValue = 0;
                if (&shift == &WlfShiftDefinition() && param.key == "c2") {
                    const double lowestC2 = LowestWlfC2(tRef, lowestTemperature);
                    p.lower = std::log(lowestC2);
                    p.lowestValue = lowestC2;
                }
                break;
            case Range::Exponent:
                p.lower = kLowestIndex;
                p.upper = 1;
                p.lowestValue = 0;
                p.highestValue = 1;
                break;
            case Range::BelowOne:
                p.lower = 0;
                p.upper = kHighestBelowOne;
                p.lowestValue = 0;
                p.highestValue = 1;
                break;
            case Range::NonNegative:
                p.unit = UnitOf(param.quantity);
                p.lower = 0;
                p.lowestValue = 0;
                break;
            case Range::Finite:
            case Range::Celsius:
                p.unit = UnitOf(param.quantity);
                break;
            }
            free_.push_back(p);
        }
    };
    add(law.name, law.parameters, false);
    add(shift.name, shift.parameters, true);
}

double FitParameters::ValueOf(std::size_t i, double theta) const {
    const FreeParameter& p = free_[i];
    return p.scale == FitScale::Logarithmic ? std::exp(theta) : theta * p.unit;
}

double FitParameters::ThetaOf(std::size_t i, double value) const {
    const FreeParameter& p = free_[i];
    return p.scale == FitScale::Logarithmic ? std::log(value) : value / p.unit;
}

ParameterValues FitParameters::HeldLawValues() const {
    ParameterValues values(law_->parameters.size(), std::numeric_limits<double>::quiet_NaN());
    for (const HeldParameter& h : held_)
        if (!h.inShift)
            values[h.index] = h.value;
    return values;
}

ParameterValues FitParameters::HeldShiftValues() const {
    ParameterValues values(shift_->parameters.size(), std::numeric_limits<double>::quiet_NaN());
    for (const HeldParameter& h : held_)
        if (h.inShift)
            values[h.index] = h.value;
    return values;
}

void FitParameters::Unpack(const double* theta, ParameterValues& lawValues,
                           ParameterValues& shiftValues) const {
    lawValues = HeldLawValues();
    shiftValues = HeldShiftValues();
    for (std::size_t i = 0; i < free_.size(); ++i)
        (free_[i].inShift ? shiftValues : lawValues)[free_[i].index] = ValueOf(i, theta[i]);
}

std::vector<double> FitParameters::Pack(const ParameterValues& lawValues,
                                        const ParameterValues& shiftValues) const {
    std::vector<double> theta(free_.size());
    for (std::size_t i = 0; i < free_.size(); ++i) {
        const FreeParameter& p = free_[i];
        const double value = (p.inShift ? shiftValues : lawValues)[p.index];
        theta[i] = std::clamp(ThetaOf(i, value), p.lower, p.upper);
    }
    return theta;
}

ViscosityModel FitParameters::Model(const double* theta) const {
    ParameterValues lawValues, shiftValues;
    Unpack(theta, lawValues, shiftValues);
    // The fitted laws are never the built-in Sutterby-with-its-own-shift pairing, so each
    // law keeps its own limit at zero rate, as a run with the written material will.
    return ViscosityModel(law_->build(lawValues, LowRateRule::OwnLimit),
                          shift_->build(shiftValues));
}

} // namespace quorvane
