#include "charts/ResultCharts.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <cstddef>

namespace quorvane {

QChart* ResultCharts::build(ResultPlot plot) const {
    const ResultPlotRow& row = ResultPlotOf(plot);
    const ResultContents& c = contents_;
    PlotFrame frame = NewPlotFrame(row, ShapeOf(c.inputs), c.decimalSeparator, look_, units_);
    if (row.columns) {
        for (int col = 0; col < 5; ++col) {
            QLineSeries* series =
                NewLine(ProfileColumnName(c, row, col), PlotSeriesId(row, col),
                        look_.columns[static_cast<std::size_t>(col)], kColumnStyles[col]);
            AppendPlotPoints(series, c, row, col, units_, frame.span);
            Attach(frame.chart, series, frame.x, frame.y);
        }
    } else {
        QLineSeries* line =
            NewLine(PlotText(row.lineName), PlotSeriesId(row),
                    row.quantity == PlotQuantity::Pressure ? look_.pressure : look_.ink);
        AppendPlotPoints(line, c, row, 0, units_, frame.span);
        Attach(frame.chart, line, frame.x, frame.y);
    }
    if (plot == ResultPlot::OutletTemperature)
        markOutletTemperatures(frame);
    else if (plot == ResultPlot::HeightTemperature)
        markOutletAverage(frame);
    FinishPlotAxes(frame, row, PlotLength(c, row.along));
    if (!row.legendForOneFile)
        frame.chart->legend()->hide();
    return frame.chart;
}

void ResultCharts::markOutletTemperatures(PlotFrame& frame) const {
    const ResultContents& c = contents_;
    const char sep = c.decimalSeparator;
    const double opening = PlotLength(c, PlotAlong::Gap);
    const double average = c.averageTemperature;
    const QString degC = DegreesCelsius();
    frame.span.add(average);
    // A tube has one wall, at the far end of the axis from its centre line.
    if (ShapeOf(c.inputs) == GapShape::Tube) {
        const double wall = c.inputs.WallTemperature;
        frame.span.add(wall);
        Attach(frame.chart,
               NewLevel(tr("Wall %1 %2").arg(CompactNumber(wall, 1, sep), degC),
                        QStringLiteral("wall2Temperature"), look_.columns[4], Qt::DashDotLine, wall,
                        0, opening),
               frame.x, frame.y);
    } else {
        const double wall1 = c.inputs.WallTemperature1;
        const double wall2 = c.inputs.WallTemperature2;
        frame.span.add(wall1);
        frame.span.add(wall2);
        Attach(frame.chart,
               NewLevel(tr("Wall 1 %1 %2").arg(CompactNumber(wall1, 1, sep), degC),
                        QStringLiteral("wall1Temperature"), look_.columns[0], Qt::DashLine, wall1,
                        0, opening),
               frame.x, frame.y);
        Attach(frame.chart,
               NewLevel(tr("Wall 2 %1 %2").arg(CompactNumber(wall2, 1, sep), degC),
                        QStringLiteral("wall2Temperature"), look_.columns[4], Qt::DashDotLine,
                        wall2, 0, opening),
               frame.x, frame.y);
    }
    Attach(frame.chart,
           NewLevel(tr("Flow average %1 %2").arg(CompactNumber(average, 1, sep), degC),
                    QStringLiteral("averageTemperature"), look_.average, Qt::DotLine, average, 0,
                    opening),
           frame.x, frame.y);
}

void ResultCharts::markOutletAverage(PlotFrame& frame) const {
    const ResultContents& c = contents_;
    auto* outlet = new QScatterSeries;
    outlet->setObjectName(QStringLiteral("averageOutlet"));
    outlet->setName(
        tr("Average %1 %2")
            .arg(CompactNumber(c.averageTemperature, 1, c.decimalSeparator), DegreesCelsius()));
    outlet->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    outlet->setMarkerSize(9);
    outlet->setColor(look_.average);
    outlet->setBorderColor(look_.ink);
    outlet->append(c.stations.back().z, c.averageTemperature);
    frame.span.add(c.averageTemperature);
    // The average sits at the outlet, the end of the axis: FinishPlotAxes leaves room there.
    Attach(frame.chart, outlet, frame.x, frame.y);
}

} // namespace quorvane
