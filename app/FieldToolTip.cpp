#include "app/FieldToolTip.h"

#include "core/InputFields.h"
#include "core/base/DisplayNumbers.h"
#include "core/base/Units.h"
#include "core/material/Quantity.h"

#include <QCoreApplication>

#include <cmath>

namespace {

using quorvane::Field;

QString Tr(const char* text) {
    return QCoreApplication::translate("FieldToolTip", text);
}

QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// A field's value in SI: factor and offset from the program's unit, and the SI unit.
struct SiForm {
    double factor = 1.0;
    double offset = 0.0;
    const char* unit = "";
};

SiForm SiFormOf(Field field) {
    using quorvane::Quantity;
    const auto fromQuantity = [](Quantity quantity) {
        const quorvane::QuantityUnits& u = quorvane::UnitsOf(quantity);
        return SiForm{1.0 / u.siToProgram, 0.0, u.siUnit.data()};
    };
    constexpr double kMetrePerCentimetre = 1.0 / quorvane::kCentimetresPerMetre;
    switch (field) {
    case Field::SlitWidth:
    case Field::SlitOpening:
    case Field::SlitHeight:
        return {kMetrePerCentimetre, 0.0, "m"};
    case Field::FlowRate:
        return {std::pow(kMetrePerCentimetre, 3), 0.0, "m3/s"};
    case Field::SutterbyEta0:
        return fromQuantity(Quantity::Viscosity);
    case Field::Density:
        return fromQuantity(Quantity::Density);
    case Field::SpecificHeat:
        return fromQuantity(Quantity::SpecificHeat);
    case Field::ThermalConductivity:
        return fromQuantity(Quantity::Conductivity);
    case Field::WallTemperature1:
    case Field::WallTemperature2:
    case Field::InitialTemperature:
        return {1.0, static_cast<double>(quorvane::kKelvinOffset), "K"};
    default:
        return {};
    }
}

// The typed value in other units: the decimal typed, converted (0.1 cm is 0.001 m), without
// the conversion's residue.
QString Number(double value, char separator) {
    return QString::fromStdString(quorvane::WrittenText(value, separator));
}

} // namespace

QString FieldToolTip(Field field, const QString& text, char separator) {
    const quorvane::InputField& row = quorvane::InputFieldOf(field);
    QString meaning = Latin(row.meaning);
    if (!meaning.isEmpty())
        meaning[0] = meaning[0].toUpper();
    QStringList lines{meaning};
    const QString unit = row.unit.empty() ? Tr("no unit") : Latin(row.unit);
    if (row.kind == quorvane::FieldKind::Count) {
        lines << Tr("A whole number from 2 to %1").arg(row.maximum);
        return lines.join(QLatin1Char('\n'));
    }
    if (row.kind == quorvane::FieldKind::Text)
        return lines.join(QLatin1Char('\n'));
    lines << (row.notValidMessage.empty() ? Tr("Unit: %1").arg(unit)
                                          : Tr("Unit: %1, above 0").arg(unit));
    const SiForm si = SiFormOf(field);
    if (si.unit[0] == '\0')
        return lines.join(QLatin1Char('\n'));
    const auto value = quorvane::ParseReal(text.toStdString(), separator);
    if (!value) {
        lines << Tr("In SI: the text is not a number");
        return lines.join(QLatin1Char('\n'));
    }
    lines << Tr("In SI: %1 %2")
                 .arg(Number(*value * si.factor + si.offset, separator), QLatin1String(si.unit));
    return lines.join(QLatin1Char('\n'));
}
