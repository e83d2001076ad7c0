#include "core/material/Models.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace quorvane {

namespace {

// The tables of what material files can name. Adding a law:
//   1. Write core/material/<Name>Law.cpp after the others: its parameters (key, quantity,
//      range, meaning), the law as a ViscosityLaw evaluated in extended precision (reduced
//      rate Store(g * aT), eta_ref in Ext, Store, times aT, Store), its checks across
//      parameters, and, if it can be fitted, its LawFitting (starting values from the curve
//      estimate, coefficients held fixed, its place in the fit's list); end it with
//      `const LawDefinition& <Name>LawDefinition()`.
//   2. Add its line to kLaws below, the function's declaration to Laws.h and the file to the
//      sources of core/CMakeLists.txt.
// Material files, the windows, the batch tool and the fit then offer it; give it a row in the
// README's table of laws and cases in the formula and quadrature tables of
// tests/core/MaterialTest.cpp and MaterialRunTest.cpp. A shift is added the
// same way (ShiftDefinition, Shifts.h, kShifts), a combined model likewise (Combined.h, and
// kCombined when files name it as its law, kPairings when they name a law and a shift).
const std::array kLaws = {
    &SutterbyLawDefinition(),      // the built-in law
    &CrossLawDefinition(),         // Cross
    &CarreauYasudaLawDefinition(), // Carreau-Yasuda
    &PowerLawDefinition(),         // power law with a cap at low rates
    &CarreauLawDefinition(),       // Carreau
};
const std::array kShifts = {
    &ArrheniusAABBShiftDefinition(), // the built-in shift
    &ArrheniusShiftDefinition(),     // Arrhenius from an activation energy
    &WlfShiftDefinition(),           // WLF
    &ExponentialShiftDefinition(),   // exponential
    &NoShiftDefinition(),            // none
};
// Models named as one, as a material's law.
const std::array<const CombinedDefinition*, 1> kCombined = {&CrossWlfDefinition()};
// Pairings of a law with a shift that together behave otherwise than apart.
const std::array<const CombinedDefinition*, 1> kPairings = {&BuiltInPairingDefinition()};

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
           specificHeat == other.specificHeat && conductivity == other.conductivity &&
           range == other.range && slip.law == other.slip.law &&
           slip.coefficient == other.slip.coefficient && slip.exponent == other.slip.exponent &&
           slip.criticalStress == other.slip.criticalStress;
}

bool IsBuiltInCombination(const MaterialData& material) {
    return CombinedOf(material) == &BuiltInPairingDefinition() &&
           material.slip.law == SlipLaw::None;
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

const CombinedDefinition* CombinedOf(const MaterialData& material) {
    if (const CombinedDefinition* combined = FindCombined(material.law))
        return combined;
    for (const CombinedDefinition* pairing : kPairings)
        if (material.law == pairing->pairedLaw->name &&
            material.shift == pairing->pairedShift->name)
            return pairing;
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
    if (const CombinedDefinition* combined = CombinedOf(m))
        return combined->build(m.lawValues, m.shiftValues);
    return ViscosityModel(FindLaw(m.law)->build(m.lawValues),
                          FindShift(m.shift)->build(m.shiftValues));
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
