#pragma once
// The charts of several result files drawn over each other, to compare runs: each file's
// curves in its own colour, the legend naming the files. Down the height, where each file has
// five curves, the legend names each file once (in its colour) and each place across the gap
// once (by its dash pattern, in the ink colour).

#include "charts/ChartElements.h"
#include "charts/ResultPlots.h"
#include "core/ResultReader.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class QChart;

namespace quorvane {

// One file of the overlay; its contents must outlive the builder.
struct OverlayRun {
    QString name; // as the legend names it
    const ResultContents* contents = nullptr;
    QColor colour;
};

// Builds the charts of the runs (two or more), the plots of kResultPlots, in the look's theme.
// Series are named by objectName as in ResultCharts with "@" and the run's index added
// ("outletVelocity@1"); the legend's keys down the height are "file@K" and "column@C". Every chart
// is new and owned by the caller.
class OverlayCharts {
    Q_DECLARE_TR_FUNCTIONS(OverlayCharts)

public:
    OverlayCharts(std::vector<OverlayRun> runs, const ChartLook& look, DerivedUnits units)
        : runs_(std::move(runs)), look_(look), units_(units) {}

    QChart* build(ResultPlot plot) const;

private:
    // Run `i`'s five columns: a key line naming the file in the legend, the columns named in
    // full for the value under the pointer but left out of the legend.
    void addColumns(PlotFrame& frame, const ResultPlotRow& row, std::size_t i) const;
    // The keys of the places across the gap, by dash pattern in the ink colour.
    void addColumnKeys(PlotFrame& frame, const ResultPlotRow& row) const;
    // Run `i`'s flow average across the gap.
    void addAverage(PlotFrame& frame, std::size_t i) const;
    // The wall temperatures every run holds its walls at, across the widest gap.
    void addSharedWalls(PlotFrame& frame, double opening) const;

    std::vector<OverlayRun> runs_;
    ChartLook look_;
    DerivedUnits units_;
};

} // namespace quorvane
