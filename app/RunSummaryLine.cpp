#include "app/RunSummaryLine.h"

#include "core/base/DisplayNumbers.h"

#include <QCoreApplication>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("RunSummaryLine", text);
}

// Six significant figures: the pressure to 0.001 kgf/cm2 and the temperature to 0.001 K at
// the sizes runs give, as the batch tool prints them.
QString Number(double value, char separator) {
    return QString::fromStdString(quorvane::DisplayText(value, separator));
}

QString Value(const quorvane::DerivedResults& results, quorvane::DerivedMember member,
              quorvane::DerivedUnits units, char separator) {
    const quorvane::DerivedQuantity& quantity = quorvane::DerivedQuantityOf(member);
    const std::optional<double>& value = results.*member;
    if (!value)
        return Tr("not known");
    return Number(quorvane::ConvertedValue(quantity, *value, units), separator) + QLatin1Char(' ') +
           QString::fromStdString(quorvane::UnitText(quantity.kind, units));
}

} // namespace

QString RunSummaryLine(const QString& fileName, const quorvane::DerivedResults& results,
                       quorvane::DerivedUnits units, int noteCount, char separator) {
    const QString notes = noteCount == 0   ? Tr("no notes")
                          : noteCount == 1 ? Tr("1 note")
                                           : Tr("%1 notes").arg(noteCount);
    return Tr("%1: inlet pressure %2, outlet %3, %4")
        .arg(fileName,
             Value(results, &quorvane::DerivedResults::inletPressureKgfCm2, units, separator),
             Value(results, &quorvane::DerivedResults::outletAverageTemperature, units, separator),
             notes);
}
