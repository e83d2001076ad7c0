#include "charts/DerivedSummary.h"

#include "charts/ResultSummary.h"
#include "core/ResultLayout.h"
#include "core/base/DisplayNumbers.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("DerivedSummary", text);
}

// Significant digits of a value worked out from the file's rounded numbers: as many as those
// numbers support.
constexpr int kRoundedDigits = 3;

// The file's own text of a value it prints (the inlet pressure and the outlet average
// temperature, in the program's units), or nothing for a value it does not print as such.
std::optional<QString> PrintedText(const DerivedQuantity& q, double value, DerivedUnits units,
                                   char separator) {
    if (q.member == &DerivedResults::inletPressureKgfCm2 &&
        units.system == DerivedUnits::System::Program)
        return BodyValue(value, layout::kPressureFormat, separator);
    if (q.member == &DerivedResults::outletAverageTemperature)
        return BodyValue(value, layout::kAverageFormat, separator);
    return std::nullopt;
}

// A quantity given twice in different units (the inlet pressure in kgf/cm2 and in MPa) has one
// caption; the window shows it once, in the unit chosen.
bool ShownBefore(const DerivedQuantity& quantity) {
    return std::any_of(kDerivedQuantities.begin(),
                       kDerivedQuantities.begin() + (&quantity - kDerivedQuantities.data()),
                       [&](const DerivedQuantity& q) { return q.caption == quantity.caption; });
}

// The hottest points' positions across the gap are measured as the geometry's profile columns
// are: from wall 1, from a tube's axis, from an annulus's inner wall. Their captions say so.
QString Caption(const DerivedQuantity& q, DerivedUnits units, GapShape shape) {
    QString text = QString::fromStdString(DerivedQuantityText(q, UnitText(q.kind, units)));
    if (q.member != &DerivedResults::maximumTemperaturePosition &&
        q.member != &DerivedResults::interiorMaximumTemperaturePosition)
        return text;
    const QString slit = QStringLiteral("distance from wall 1");
    if (shape == GapShape::Tube)
        return text.replace(slit, Tr("radius from the axis"));
    if (shape == GapShape::Annulus)
        return text.replace(slit, Tr("distance from the inner wall"));
    return text;
}

} // namespace

QString ApproximateMark() {
    return QStringLiteral("\u2248 ");
}

Reproduction ReproductionOf(bool running, const std::optional<RunReproduction>& again) {
    if (running)
        return Reproduction::Running;
    if (!again)
        return Reproduction::Failed;
    return again->exact ? Reproduction::Exact : Reproduction::Approximate;
}

DerivedSummary SummarizeDerived(const ResultContents& file, Reproduction state,
                                const std::optional<RunReproduction>& again, DerivedUnits units) {
    const DerivedResults kept = DerivedResultsOfFile(file);
    DerivedSummary summary;
    for (const DerivedQuantity& q : kDerivedQuantities) {
        if (ShownBefore(q))
            continue;
        std::optional<double> value;
        bool approximate = false;
        bool fromFile = false;
        if (state == Reproduction::Exact && again) {
            value = again->results.*q.member;
        } else if ((kept.*q.member).has_value()) {
            value = kept.*q.member;
            fromFile = true;
        } else if (state == Reproduction::Approximate && again) {
            value = again->results.*q.member;
            approximate = value.has_value();
        }
        QString text;
        if (value && std::isfinite(*value)) {
            const double shown = ConvertedValue(q, *value, units);
            const char separator = file.decimalSeparator;
            if (!fromFile) {
                text = (approximate ? ApproximateMark() : QString()) +
                       QString::fromStdString(DisplayText(shown, separator));
            } else if (const auto printed = PrintedText(q, shown, units, separator)) {
                text = *printed; // as the file prints it, no more digits than it has
            } else {
                // Worked out from the file's rounded numbers (its echo, its pressure): no more
                // precise than they are.
                text = ApproximateMark() +
                       QString::fromStdString(DisplayText(shown, separator, kRoundedDigits));
            }
        }
        summary.rows.push_back({Caption(q, units, ShapeOf(file.inputs)), text});
    }
    switch (state) {
    case Reproduction::Running:
        summary.note = Tr("The results the file does not keep are being worked out from its "
                          "inputs.");
        break;
    case Reproduction::Exact:
        break;
    case Reproduction::Approximate:
        summary.note = Tr("Values marked \u2248 come from a run made again from the file's "
                          "rounded inputs, close to this file's but not exactly it, or are "
                          "worked out from the file's rounded numbers; the others are the "
                          "file's own, as precise as it prints them.");
        break;
    case Reproduction::Failed:
        summary.note = Tr("The file's inputs do not run again: only the results the file keeps "
                          "are shown, those marked \u2248 worked out from its rounded numbers.");
        break;
    }
    return summary;
}

} // namespace quorvane
