#pragma once
// The charts of one result file, the plots of kResultPlots: the outlet profiles in the ink
// colour, the five columns down the height each in its own colour and dash pattern, the
// pressure in its own colour, with the wall temperatures and the flow-averaged outlet
// temperature marked.

#include "charts/ChartElements.h"
#include "charts/ResultPlots.h"
#include "core/ResultReader.h"

#include <QCoreApplication>

class QChart;

namespace quorvane {

// Builds the charts of one file's contents, which must outlive it, in the colours of `look`.
// Every chart is new and owned by the caller (a QChartView takes it over).
class ResultCharts {
    Q_DECLARE_TR_FUNCTIONS(ResultCharts)

public:
    ResultCharts(const ResultContents& contents, const ChartLook& look, DerivedUnits units)
        : contents_(contents), look_(look), units_(units) {}

    QChart* build(ResultPlot plot) const;

private:
    // The walls and the flow average across the gap at the outlet.
    void markOutletTemperatures(PlotFrame& frame) const;
    // The flow average at the outlet, at the end of the height.
    void markOutletAverage(PlotFrame& frame) const;

    const ResultContents& contents_;
    ChartLook look_;
    DerivedUnits units_;
};

} // namespace quorvane
