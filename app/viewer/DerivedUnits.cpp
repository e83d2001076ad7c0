#include "app/viewer/DerivedUnits.h"

#include "app/viewer/ChartElements.h"
#include "core/NumberText.h"
#include "core/material/Quantity.h"

#include <algorithm>
#include <array>
#include <cmath>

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

constexpr std::array<KindUnits, 8> kKindUnits = {{
    {DerivedKind::Pressure, "kgf/cm2", "kgf/cm2", 1.0, "MPa", kMegapascalPerKgfCm2},
    {DerivedKind::Temperature, "degC", "degC", 1.0, "degC", 1.0},
    {DerivedKind::TemperatureDifference, "K", "K", 1.0, "K", 1.0},
    {DerivedKind::Length, "cm", "cm", 1.0, "cm", 1.0},
    {DerivedKind::ShearRate, "1/s", "1/s", 1.0, "1/s", 1.0},
    {DerivedKind::Stress, "Pa", "gf/cm2", 1.0 / kPascalPerGramForcePerCm2, "Pa", 1.0},
    {DerivedKind::Time, "s", "s", 1.0, "s", 1.0},
    {DerivedKind::Power, "W", "cal/s", 1.0 / kJoulePerCalorie, "W", 1.0},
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

QString Unit(const char* text) {
    return QString::fromLatin1(text).replace(QLatin1String("degC"), DegreesCelsius());
}

} // namespace

QString UnitText(DerivedKind kind, DerivedUnits units) {
    const KindUnits& row = UnitsOfKind(kind);
    if (units.system == DerivedUnits::System::Program)
        return Unit(row.program);
    if (kind == DerivedKind::Pressure && units.siPressure == DerivedUnits::Pressure::Bar)
        return QStringLiteral("bar");
    return Unit(row.si);
}

QString CoreUnitText(const DerivedQuantity& quantity) {
    return InMegapascal(quantity) ? QStringLiteral("MPa") : Unit(UnitsOfKind(quantity.kind).core);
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

QString DerivedQuantityText(const DerivedQuantity& quantity, const QString& unit) {
    const QString caption =
        QString::fromLatin1(quantity.caption.data(), qsizetype(quantity.caption.size()));
    return unit.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, unit);
}

QString UnitsKey(DerivedUnits units) {
    if (units.system == DerivedUnits::System::Program)
        return QStringLiteral("program");
    return units.siPressure == DerivedUnits::Pressure::Bar ? QStringLiteral("si-bar")
                                                           : QStringLiteral("si-mpa");
}

DerivedUnits UnitsFromKey(const QString& key) {
    DerivedUnits units;
    if (key == QLatin1String("si-mpa") || key == QLatin1String("si-bar")) {
        units.system = DerivedUnits::System::SI;
        units.siPressure = key == QLatin1String("si-bar") ? DerivedUnits::Pressure::Bar
                                                          : DerivedUnits::Pressure::MPa;
    }
    return units;
}

QString SignificantText(double value, int digits, char separator) {
    if (value == 0)
        return QStringLiteral("0");
    const int exponent =
        std::isfinite(value) ? static_cast<int>(std::floor(std::log10(std::fabs(value)))) : 0;
    // Far from one, fixed-point form would be long and mostly zeros: scientific form then, so
    // that no value is wider than a dozen characters.
    if (!std::isfinite(value) || exponent < -4 || exponent > 8) {
        QString text = QString::number(value, 'E', std::max(digits - 1, 0));
        if (separator != '.')
            text.replace(QLatin1Char('.'), QLatin1Char(separator));
        return text;
    }
    const int decimals = std::clamp(digits - 1 - exponent, 0, 18);
    return QString::fromStdString(FormatFixed(value, 18, decimals, separator));
}

} // namespace quorvane
