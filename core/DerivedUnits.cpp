#include "core/DerivedUnits.h"

#include "core/base/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace quorvane {

namespace {

// Each kind's unit in the core, in the program's system and in SI, with the factors from the
// core's unit. A pressure in SI is in MPa here; bar is ten of them.
struct KindUnits {
    DerivedKind kind;
    const char* core;
    const char* program;
    double programPerCore;
    const char* si;
    double siPerCore;
};

constexpr std::array<KindUnits, 9> kKindUnits = {{
    {DerivedKind::Pressure, "kgf/cm2", "kgf/cm2", 1.0, "MPa", kMegapascalPerKgfCm2},
    {DerivedKind::Temperature, "degC", "degC", 1.0, "degC", 1.0},
    {DerivedKind::TemperatureDifference, "K", "K", 1.0, "K", 1.0},
    {DerivedKind::Length, "cm", "cm", 1.0, "cm", 1.0},
    {DerivedKind::ShearRate, "1/s", "1/s", 1.0, "1/s", 1.0},
    {DerivedKind::Stress, "Pa", "gf/cm2", 1.0 / kPascalPerGramForcePerCm2, "Pa", 1.0},
    {DerivedKind::Time, "s", "s", 1.0, "s", 1.0},
    {DerivedKind::Power, "W", "cal/s", 1.0 / kJoulePerCalorie, "W", 1.0},
    {DerivedKind::Velocity, "cm/s", "cm/s", 1.0, "m/s", 1.0 / kCentimetresPerMetre},
}};

constexpr bool KindRowsInOrder() {
    for (std::size_t i = 0; i < kKindUnits.size(); ++i)
        if (static_cast<std::size_t>(kKindUnits[i].kind) != i)
            return false;
    return true;
}
static_assert(KindRowsInOrder(), "row i of kKindUnits describes kind i");

// 1 MPa = 10 bar.
constexpr double kBarPerMegapascal = 10.0;

const KindUnits& UnitsOfKind(DerivedKind kind) {
    return kKindUnits[static_cast<std::size_t>(kind)];
}

// The one pressure the core gives in MPa rather than kgf/cm2.
bool InMegapascal(const DerivedQuantity& quantity) {
    return quantity.member == &DerivedResults::inletPressureMPa;
}

std::string Unit(std::string_view text) {
    return text == "degC" ? std::string("\u00B0C") : std::string(text);
}

} // namespace

std::string UnitText(DerivedKind kind, DerivedUnits units) {
    const KindUnits& row = UnitsOfKind(kind);
    if (units.system == DerivedUnits::System::Program)
        return Unit(row.program);
    if (kind == DerivedKind::Pressure && units.siPressure == DerivedUnits::Pressure::Bar)
        return "bar";
    return Unit(row.si);
}

std::string CoreUnitText(const DerivedQuantity& quantity) {
    return InMegapascal(quantity) ? std::string("MPa") : Unit(UnitsOfKind(quantity.kind).core);
}

double ConvertedValue(const DerivedQuantity& quantity, double value, DerivedUnits units) {
    const KindUnits& row = UnitsOfKind(quantity.kind);
    const double core = InMegapascal(quantity) ? value / kMegapascalPerKgfCm2 : value;
    if (units.system == DerivedUnits::System::Program)
        return core * row.programPerCore;
    if (quantity.kind == DerivedKind::Pressure) {
        // Straight from the megapascals where the core gives them, so that they show unchanged.
        const double megapascal = InMegapascal(quantity) ? value : core * row.siPerCore;
        return units.siPressure == DerivedUnits::Pressure::Bar ? megapascal * kBarPerMegapascal
                                                               : megapascal;
    }
    return core * row.siPerCore;
}

std::string DerivedQuantityText(const DerivedQuantity& quantity, std::string_view unit) {
    std::string text(quantity.caption);
    if (!unit.empty())
        text.append(" (").append(unit).append(")");
    return text;
}

std::string UnitsKey(DerivedUnits units) {
    if (units.system == DerivedUnits::System::Program)
        return "program";
    return units.siPressure == DerivedUnits::Pressure::Bar ? "si-bar" : "si-mpa";
}

DerivedUnits UnitsFromKey(std::string_view key) {
    DerivedUnits units;
    if (key == "si-mpa" || key == "si-bar") {
        units.system = DerivedUnits::System::SI;
        units.siPressure =
            key == "si-bar" ? DerivedUnits::Pressure::Bar : DerivedUnits::Pressure::MPa;
    }
    return units;
}

} // namespace quorvane
