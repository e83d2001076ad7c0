#include "core/fit/FitParameters.h"

#include "core/material/Quantity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace quorvane {

namespace {

// Positive coefficients are fitted by their logarithm within these bounds (program units):
// wide enough for any melt, narrow enough that exp() cannot overflow.
constexpr double kLowestLog = -46.0; // about 1e-20
constexpr double kHighestLog = 46.0; // about 1e20
// The smallest power-law index fitted: below it the stress would hardly rise with the rate.
constexpr double kLowestIndex = 0.01;
// The Sutterby exponent stays below 1, where the stress still rises with the rate.
constexpr double kHighestBelowOne = 0.999;

constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

// The step of a linear coefficient that the fit treats as one: e_a in tens of kJ/mol, so that
// all fitted numbers are of order one.
double UnitOf(Quantity quantity) {
    return quantity == Quantity::ActivationEnergy ? 1e4 : 1.0;
}

} // namespace

FitParameters::FitParameters(const LawDefinition& law, const ShiftDefinition& shift, double tRef,
                             double lowestTemperature,
                             const std::vector<std::pair<std::string, double>>& held)
    : law_(&law), shift_(&shift), tRef_(tRef), lowestTemperature_(lowestTemperature) {
    // A law's fitting may hold coefficients fixed; a shift's may bound one from below by the
    // measured temperatures.
    const std::span<const HeldCoefficient> heldByLaw =
        law.fitting ? law.fitting->held : std::span<const HeldCoefficient>{};
    const auto lowestOfShift = [&](std::string_view key) {
        return shift.fitting && shift.fitting->lowest
                   ? shift.fitting->lowest(key, tRef, lowestTemperature)
                   : kNotGiven;
    };
    const auto add = [&](std::span<const ParameterInfo> params,
                         std::span<const HeldCoefficient> heldFixed, bool inShift) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            const ParameterInfo& param = params[i];
            const auto asked = std::find_if(held.begin(), held.end(),
                                            [&](const auto& h) { return h.first == param.key; });
            if (asked != held.end()) {
                held_.push_back({&param, inShift, i,
                                 asked->second * UnitsOf(param.quantity).siToProgram,
                                 std::string(kHeldAsAsked)});
                continue;
            }
            const auto choice =
                std::find_if(heldFixed.begin(), heldFixed.end(),
                             [&](const HeldCoefficient& c) { return c.key == param.key; });
            if (choice != heldFixed.end()) {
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
            case Range::Positive: {
                p.scale = FitScale::Logarithmic;
                p.lower = kLowestLog;
                p.upper = kHighestLog;
                p.lowestValue = 0;
                const double lowest = inShift ? lowestOfShift(param.key) : kNotGiven;
                if (!std::isnan(lowest)) {
                    p.lower = std::log(lowest);
                    p.lowestValue = lowest;
                }
                break;
            }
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
    add(law.parameters, heldByLaw, false);
    add(shift.parameters, {}, true);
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
    // The fitted shifts pair with no law otherwise than apart (the built-in pairing's shift is
    // not fitted), so each law keeps its own limit at zero rate, as a run with the written
    // material will.
    return ViscosityModel(law_->build(lawValues), shift_->build(shiftValues));
}

} // namespace quorvane
