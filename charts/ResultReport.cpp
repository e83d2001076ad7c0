#include "charts/ResultReport.h"

#include "charts/ChartElements.h"
#include "charts/DerivedSummary.h"
#include "charts/ResultCharts.h"
#include "charts/ResultSummary.h"
#include "core/material/Models.h"

#include <QChart>
#include <QStringList>

namespace quorvane {

QStringList MaterialLinesOf(const CalculationInputs& inputs) {
    return MaterialLines(inputs.Material
                             ? *inputs.Material
                             : BuiltInMaterial(inputs.SutterbyEta0, inputs.SutterbyA,
                                               inputs.SutterbyB, inputs.ShiftAA, inputs.ShiftBB));
}

ResultReport::ResultReport(const QString& title, const ResultContents& contents,
                           const RunReproduction& run, DerivedUnits units,
                           const QString& runNotes) {
    content_.title = title;
    const DerivedSummary derived = SummarizeDerived(
        contents, run.exact ? Reproduction::Exact : Reproduction::Approximate, run, units);
    for (const SummaryRow& row : SummaryRows(contents, derived.rows, units))
        content_.rows.push_back({row.quantity, row.value});
    content_.material = MaterialLinesOf(contents.inputs);
    QStringList notes;
    for (const QString& note : {runNotes, derived.note})
        if (!note.isEmpty())
            notes << note;
    content_.notes = notes.join(QLatin1Char('\n'));
    const ResultCharts builder(contents, LightChartLook(), units);
    for (const ResultPlotRow& plot : kResultPlots) {
        QChart* chart = builder.build(plot.plot);
        scenes_.push_back(std::make_unique<QGraphicsScene>());
        scenes_.back()->addItem(chart); // the scene owns it from here
        content_.charts.push_back(chart);
    }
}

} // namespace quorvane
