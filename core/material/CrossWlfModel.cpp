// Cross-WLF as data sheets give it: the Cross law with eta0 = d1 and the zero-shear viscosity
//   eta0 = D1 exp(-A1 (T - T*) / (A2 + T - T*)),  T* = D2 + D3 p,  A2 = A2~ + D3 p.
// The sheets list A2~ as the fifth coefficient (a2 here), so the denominator is
// A2~ + T - D2: the local pressure raises T* in the numerator only, and the temperatures where
// the shift is defined, T > D2 - A2~, do not depend on it.

#include "core/material/Combined.h"

#include "core/base/Units.h"
#include "core/material/Laws.h"
#include "core/material/Shifts.h"

#include <array>

namespace quorvane {

namespace {

constexpr std::array<ParameterInfo, 7> kParameters = {{
    {"n", Quantity::Dimensionless, Range::Exponent, "power-law index at high shear rates"},
    {"tau_star", Quantity::Stress, Range::Positive, "stress at the transition to shear thinning"},
    {"d1", Quantity::Viscosity, Range::Positive, "zero-shear viscosity at T* = d2"},
    {"d2", Quantity::AbsoluteTemperature, Range::Positive,
     "reference temperature T* at zero pressure"},
    {"d3", Quantity::PerPressure, Range::NonNegative, "rise of T* with pressure"},
    {"a1", Quantity::Dimensionless, Range::NonNegative, "WLF constant A1 (natural logarithm)"},
    {"a2", Quantity::TemperatureDifference, Range::Positive,
     "WLF constant A2~ (A2 at zero pressure)"},
}};

ViscosityModel Build(const ParameterValues& values, const ParameterValues&) {
    const auto value = [&](std::string_view key) { return ValueOf(kParameters, values, key); };
    const LawDefinition& cross = CrossLawDefinition();
    ParameterValues crossValues(cross.parameters.size());
    SetValueOf(cross.parameters, crossValues, "eta0", value("d1"));
    SetValueOf(cross.parameters, crossValues, "n", value("n"));
    SetValueOf(cross.parameters, crossValues, "tau_star", value("tau_star"));
    return ViscosityModel(cross.build(crossValues),
                          MakeWlfShift(value("a1"), value("a2"),
                                       value("d2") - static_cast<double>(kKelvinOffset),
                                       value("d3")));
}

} // namespace

const CombinedDefinition& CrossWlfDefinition() {
    static const CombinedDefinition definition{
        .name = "cross-wlf",
        .formula = "d1 aT / (1 + (d1 aT g / tau_star)^(1 - n)), "
                   "aT = exp(-a1 (T - T*) / (a2 + T - d2)), T* = d2 + d3 p",
        .parameters = kParameters,
        .build = &Build};
    return definition;
}

} // namespace quorvane
