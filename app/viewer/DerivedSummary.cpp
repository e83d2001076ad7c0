#include "app/viewer/DerivedSummary.h"

#include <QCoreApplication>

#include <algorithm>

namespace quorvane {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("DerivedSummary", text);
}

// Significant digits of a derived value: more than the file prints, fewer than the run knows.
constexpr int kDigits = 6;

// A quantity given twice in different units (the inlet pressure in kgf/cm2 and in MPa) has one
// caption; the window shows it once, in the unit chosen.
bool ShownBefore(const DerivedQuantity& quantity) {
    return std::any_of(kDerivedQuantities.begin(),
                       kDerivedQuantities.begin() + (&quantity - kDerivedQuantities.data()),
                       [&](const DerivedQuantity& q) { return q.caption == quantity.caption; });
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
        if (state == Reproduction::Exact && again) {
            value = again->results.*q.member;
        } else if ((kept.*q.member).has_value()) {
            value = kept.*q.member;
        } else if (state == Reproduction::Approximate && again) {
            value = again->results.*q.member;
            approximate = value.has_value();
        }
        QString text;
        if (value)
            text =
                (approximate ? ApproximateMark() : QString()) +
                SignificantText(ConvertedValue(q, *value, units), kDigits, file.decimalSeparator);
        summary.rows.push_back({DerivedQuantityText(q, UnitText(q.kind, units)), text});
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
                          "rounded inputs, close to this file's but not exactly it; the others "
                          "from the file's own numbers, as precise as it prints them.");
        break;
    case Reproduction::Failed:
        summary.note = Tr("The file's inputs do not run again: only the results the file keeps "
                          "are shown.");
        break;
    }
    return summary;
}

} // namespace quorvane
