#pragma once
// The report (ReportWriter) of one result file made from its contents alone, as a results
// window showing only that file would make it: the file's results, its run's derived results
// in the units given and its inputs (SummaryRows), the material its inputs name, the notes,
// and its charts (ResultCharts) in the light look a page is printed in.

#include "charts/ReportWriter.h"
#include "core/CalculationInputs.h"
#include "core/DerivedUnits.h"
#include "core/ResultReader.h"
#include "core/RunReproduction.h"

#include <QGraphicsScene>
#include <QString>

#include <memory>
#include <vector>

namespace quorvane {

// The lines of the material `inputs` run with: their own material, or the built-in law with
// the coefficients of their fields.
QStringList MaterialLinesOf(const CalculationInputs& inputs);

// Holds the charts of the report, which live as long as it does.
class ResultReport {
public:
    // `title` heads the report (the result file's name); `run` is the file's own run (or its run
    // made again), for the derived results the file does not keep; `runNotes` what the run
    // noted, in the words of RunNotesMessage.
    ResultReport(const QString& title, const ResultContents& contents, const RunReproduction& run,
                 DerivedUnits units, const QString& runNotes);
    ResultReport(const ResultReport&) = delete;
    ResultReport& operator=(const ResultReport&) = delete;

    const ReportContent& content() const { return content_; }

private:
    // ReportWriter draws a chart through its scene, all of it: a scene for each.
    std::vector<std::unique_ptr<QGraphicsScene>> scenes_;
    ReportContent content_;
};

} // namespace quorvane
