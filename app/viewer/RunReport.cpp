#include "app/viewer/RunReport.h"

#include "app/viewer/GridCheckDialog.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/SummaryTable.h"
#include "charts/ResultReport.h"

#include <QStringList>

namespace quorvane {

ReportContent ReportOf(const ResultsWindow& window, const QString& runNotes,
                       const QString& gridCheck) {
    ReportContent content;
    content.title = window.fileNames().value(0);
    const SummaryTable* summary = window.summary();
    for (int r = 0; r < summary->rowCount(); ++r) {
        const QTableWidgetItem* quantity = summary->item(r, 0);
        const QTableWidgetItem* value = summary->item(r, 1);
        if (quantity != nullptr)
            content.rows.push_back(
                {quantity->text(), value != nullptr ? value->text() : QString()});
    }
    content.material = MaterialLinesOf(window.contents().inputs);
    QStringList notes;
    for (const QString& note : {runNotes, window.note(), window.derivedNote()})
        if (!note.isEmpty())
            notes << note;
    content.notes = notes.join(QLatin1Char('\n'));
    for (const ResultPlotRow& plot : kResultPlots)
        if (QChart* chart = window.chart(plot.plot))
            content.charts.push_back(chart);
    const GridCheckDialog* check = window.gridCheckMade();
    content.gridCheck =
        !gridCheck.isEmpty() || check == nullptr || check->running() ? gridCheck : check->text();
    return content;
}

} // namespace quorvane
