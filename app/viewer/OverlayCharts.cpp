#include "app/viewer/OverlayCharts.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace quorvane {

namespace {

QString SeriesId(const QString& id, std::size_t run) {
    return QStringLiteral("%1@%2").arg(id).arg(run);
}

// The most files whose flow averages the legend names as well as their profiles.
constexpr std::size_t kAveragesInLegend = 3;

} // namespace

QChart* OverlayCharts::build(ResultPlot plot) const {
    const ResultPlotRow& row = ResultPlotOf(plot);
    // The axis across the gap is titled for the runs' geometry when they share one.
    std::optional<GapShape> shape = ShapeOf(runs_.front().contents->inputs);
    for (const OverlayRun& run : runs_)
        if (ShapeOf(run.contents->inputs) != shape)
            shape.reset();
    PlotFrame frame =
        NewPlotFrame(row, shape, runs_.front().contents->decimalSeparator, look_, units_);
    // The horizontal axis runs over the widest gap or the longest channel of the runs.
    double length = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const ResultContents& c = *runs_[i].contents;
        length = std::max(length, PlotLength(c, row.along));
        if (row.columns) {
            addColumns(frame, row, i);
            continue;
        }
        QLineSeries* line = NewLine(runs_[i].name, SeriesId(PlotSeriesId(row), i), runs_[i].colour);
        AppendPlotPoints(line, c, row, 0, units_, frame.span);
        Attach(frame.chart, line, frame.x, frame.y);
        if (plot == ResultPlot::OutletTemperature)
            addAverage(frame, i);
    }
    if (row.columns)
        addColumnKeys(frame, row);
    if (plot == ResultPlot::OutletTemperature)
        addSharedWalls(frame, length);
    FinishPlotAxes(frame, row, length);
    return frame.chart;
}

void OverlayCharts::addColumns(PlotFrame& frame, const ResultPlotRow& row, std::size_t i) const {
    const ResultContents& c = *runs_[i].contents;
    Attach(frame.chart,
           NewLine(runs_[i].name, SeriesId(QStringLiteral("file"), i), runs_[i].colour), frame.x,
           frame.y);
    for (int col = 0; col < 5; ++col) {
        QLineSeries* series =
            NewLine(tr("%1 %2").arg(runs_[i].name, ProfileColumnName(c, row, col)),
                    SeriesId(PlotSeriesId(row, col), i), runs_[i].colour, kColumnStyles[col]);
        AppendPlotPoints(series, c, row, col, units_, frame.span);
        Attach(frame.chart, series, frame.x, frame.y);
        HideFromLegend(frame.chart, series);
    }
}

void OverlayCharts::addColumnKeys(PlotFrame& frame, const ResultPlotRow& row) const {
    // The places across the gap by name where every file has them at the same place, else
    // by their headings alone.
    for (int col = 0; col < 5; ++col) {
        QString name = ProfileColumnName(*runs_.front().contents, row, col);
        for (const OverlayRun& run : runs_)
            if (ProfileColumnName(*run.contents, row, col) != name) {
                name = ProfileColumnHeading(row, col);
                break;
            }
        Attach(frame.chart,
               NewLine(name, QStringLiteral("column@%1").arg(col), look_.ink, kColumnStyles[col]),
               frame.x, frame.y);
    }
}

void OverlayCharts::addAverage(PlotFrame& frame, std::size_t i) const {
    const ResultContents& c = *runs_[i].contents;
    frame.span.add(c.averageTemperature);
    QLineSeries* average =
        NewLevel(tr("%1 average %2 %3")
                     .arg(runs_[i].name, CompactNumber(c.averageTemperature, 1, c.decimalSeparator),
                          DegreesCelsius()),
                 SeriesId(QStringLiteral("averageTemperature"), i), runs_[i].colour, Qt::DotLine,
                 c.averageTemperature, 0, PlotLength(c, PlotAlong::Gap));
    Attach(frame.chart, average, frame.x, frame.y);
    // Beyond a few files two entries each would run out of the legend's height, and the
    // files it could not show would go unnamed: the averages stay drawn, in the file's
    // colour, and are read in the summary.
    if (runs_.size() > kAveragesInLegend)
        HideFromLegend(frame.chart, average);
}

void OverlayCharts::addSharedWalls(PlotFrame& frame, double opening) const {
    const char sep = runs_.front().contents->decimalSeparator;
    const QString degC = DegreesCelsius();
    const auto shared = [this](double CalculationInputs::*wall) {
        const double first = runs_.front().contents->inputs.*wall;
        return std::all_of(runs_.begin(), runs_.end(), [&](const OverlayRun& run) {
            return run.contents->inputs.*wall == first;
        });
    };
    const CalculationInputs& first = runs_.front().contents->inputs;
    // A tube's one wall is its own field; the two walls' are not a tube's.
    const auto tubes = std::count_if(runs_.begin(), runs_.end(), [](const OverlayRun& run) {
        return ShapeOf(run.contents->inputs) == GapShape::Tube;
    });
    if (tubes == std::ssize(runs_) && shared(&CalculationInputs::WallTemperature)) {
        const double wall = first.WallTemperature;
        frame.span.add(wall);
        Attach(frame.chart,
               NewLevel(tr("Wall %1 %2").arg(CompactNumber(wall, 1, sep), degC),
                        QStringLiteral("wall2Temperature"), look_.ink, Qt::DashDotLine, wall, 0,
                        opening),
               frame.x, frame.y);
    }
    if (tubes > 0)
        return;
    if (shared(&CalculationInputs::WallTemperature1)) {
        const double wall = first.WallTemperature1;
        frame.span.add(wall);
        Attach(frame.chart,
               NewLevel(tr("Wall 1 %1 %2").arg(CompactNumber(wall, 1, sep), degC),
                        QStringLiteral("wall1Temperature"), look_.ink, Qt::DashLine, wall, 0,
                        opening),
               frame.x, frame.y);
    }
    if (shared(&CalculationInputs::WallTemperature2)) {
        const double wall = first.WallTemperature2;
        frame.span.add(wall);
        Attach(frame.chart,
               NewLevel(tr("Wall 2 %1 %2").arg(CompactNumber(wall, 1, sep), degC),
                        QStringLiteral("wall2Temperature"), look_.ink, Qt::DashDotLine, wall, 0,
                        opening),
               frame.x, frame.y);
    }
}

} // namespace quorvane
