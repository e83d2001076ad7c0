#include "core/material/Models.h"

#include "core/base/Units.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace quorvane {

namespace {

// Cross-WLF as data sheets give it: eta0 = d1 * aT with the WLF shift c1 = a1, c2 = a2,
// t_ref = d2 - 273.15 degC, and the reference temperature rising with pressure by d3.
constexpr std::array<ParameterInfo, 7> kCrossWlfParameters = {{
    {"n", Quantity::Dimensionless, Range::Exponent, "power-law index at high shear rates"},
    {"tau_star", Quantity::Stress, Range::Positive, "stress at the transition to shear thinning"},
    {"d1", Quantity::Viscosity, Range::Positive, "zero-shear viscosity at T* = d2"},
    {"d2", Quantity::AbsoluteTemperature, Range::Positive,
     "reference temperature T* at zero pressure"},
    {"d3", Quantity::PerPressure, Range::NonNegative, "rise of T* with pressure"},
    {"a1", Quantity::Dimensionless, Range::NonNegative, "WLF constant A1 (natural logarithm)"},
    {"a2", Quantity::TemperatureDifference, Range::Positive, "WLF constant A2"},
}};

const CombinedDefinition kCrossWlf{
    "cross-wlf",
    "d1 aT / (1 + (d1 aT g / tau_star)^(1 - n)), aT = exp(-a1 (T - T*) / (a2 + T - T*)), "
    "T* = d2 + d3 p",
    kCrossWlfParameters, "cross", "wlf"};

const std::array<const LawDefinition*, 4> kLaws = {&SutterbyLawDefinition(), &CrossLawDefinition(),
                                                   &CarreauYasudaLawDefinition(),
                                                   &PowerLawDefinition()};
const std::array<const ShiftDefinition*, 5> kShifts = {
    &ArrheniusAABBShiftDefinition(), &ArrheniusShiftDefinition(), &WlfShiftDefinition(),
    &ExponentialShiftDefinition(), &NoShiftDefinition()};
const std::array<const CombinedDefinition*, 1> kCombined = {&kCrossWlf};

std::string CheckValues(std::string_view what, std::span<const ParameterInfo> params,
                        const ParameterValues& values) {
    if (values.size() != params.size())
        return std::string(what) + " needs " + std::to_string(params.size()) + " values";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!IsGiven(values[i])) {
            if (params[i].optional)
                continue;
            return std::string(what) + " needs " + std::string(params[i].key);
        }
        if (!InRange(params[i].range, values[i]))
            return std::string(params[i].key) + " " + std::string(RangeText(params[i].range));
    }
    return {};
}

} // namespace

bool MaterialData::operator==(const MaterialData& other) const {
    // Values compare bit for bit, NaN (not given) included.
    auto same = [](const ParameterValues& a, const ParameterValues& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
                return false;
        return true;
    };
    return name == other.name && source == other.source && law == other.law &&
           same(lawValues, other.lawValues) && shift == other.shift &&
           same(shiftValues, other.shiftValues) && density == other.density &&
           specificHeat == other.specificHeat && conductivity == other.conductivity;
}

bool IsBuiltInCombination(const MaterialData& material) {
    return material.law == SutterbyLawDefinition().name &&
           material.shift == ArrheniusAABBShiftDefinition().name;
}

std::span<const LawDefinition* const> AllLaws() {
    return kLaws;
}
std::span<const ShiftDefinition* const> AllShifts() {
    return kShifts;
}
std::span<const CombinedDefinition* const> AllCombined() {
    return kCombined;
}

const LawDefinition* FindLaw(std::string_view name) {
    for (const LawDefinition* law : kLaws)
        if (law->name == name)
            return law;
    return nullptr;
}

const ShiftDefinition* FindShift(std::string_view name) {
    for (const ShiftDefinition* shift : kShifts)
        if (shift->name == name)
            return shift;
    return nullptr;
}

const CombinedDefinition* FindCombined(std::string_view name) {
    for (const CombinedDefinition* combined : kCombined)
        if (combined->name == name)
            return combined;
    return nullptr;
}

std::span<const ParameterInfo> LawParameters(const MaterialData& material) {
    if (const CombinedDefinition* combined = FindCombined(material.law))
        return combined->parameters;
    if (const LawDefinition* law = FindLaw(material.law))
        return law->parameters;
    return {};
}

std::span<const ParameterInfo> ShiftParameters(const MaterialData& material) {
    if (const ShiftDefinition* shift = FindShift(material.shift))
        return shift->parameters;
    return {};
}

std::string CheckMaterial(const MaterialData& m) {
    if (const CombinedDefinition* combined = FindCombined(m.law)) {
        if (!m.shift.empty())
            return "the " + std::string(combined->name) + " model holds its own shift";
        return CheckValues("the " + std::string(combined->name) + " model", combined->parameters,
                           m.lawValues);
    }
    const LawDefinition* law = FindLaw(m.law);
    if (!law)
        return "unknown law \"" + m.law + "\"";
    const ShiftDefinition* shift = FindShift(m.shift);
    if (!shift)
        return m.shift.empty() ? "the law " + m.law + " needs a shift"
                               : "unknown shift \"" + m.shift + "\"";
    std::string problem = CheckValues("the law " + m.law, law->parameters, m.lawValues);
    if (problem.empty() && law->check)
        problem = law->check(m.lawValues);
    if (problem.empty())
        problem = CheckValues("the shift " + m.shift, shift->parameters, m.shiftValues);
    return problem;
}

ViscosityModel BuildViscosityModel(const MaterialData& m) {
    const std::string problem = CheckMaterial(m);
    if (!problem.empty())
        throw std::invalid_argument("material " + m.name + ": " + problem);
    if (FindCombined(m.law) == &kCrossWlf) {
        const auto& v = m.lawValues; // n, tau_star, d1, d2, d3, a1, a2
        ParameterValues cross = {v[2], v[0], v[1]};
        return ViscosityModel(
            CrossLawDefinition().build(cross, LowRateRule::OwnLimit),
            MakeWlfShift(v[5], v[6], v[3] - static_cast<double>(kKelvinOffset), v[4]));
    }
    const LawDefinition* law = FindLaw(m.law);
    const ShiftDefinition* shift = FindShift(m.shift);
    const LowRateRule rule =
        IsBuiltInCombination(m) ? LowRateRule::BuiltInFloor : LowRateRule::OwnLimit;
    return ViscosityModel(law->build(m.lawValues, rule), shift->build(m.shiftValues));
}

MaterialData BuiltInMaterial(double eta0, double a, double b, double aa, double bb) {
    MaterialData m;
    m.name = "Built-in Sutterby melt";
    m.law = SutterbyLawDefinition().name;
    m.lawValues = {eta0, a, b};
    m.shift = ArrheniusAABBShiftDefinition().name;
    m.shiftValues = {aa, bb};
    return m;
}

} // namespace quorvane
