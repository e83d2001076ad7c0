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

} // namespace

QChart* OverlayCharts::build(ResultPlot plot) const {
    switch (plot) {
    case ResultPlot::OutletTemperature:
        return outletTemperature();
    case ResultPlot::OutletVelocity:
        return outletVelocity();
    case ResultPlot::HeightTemperature:
    case ResultPlot::HeightVelocity:
        return heightColumns(plot);
    case ResultPlot::HeightPressure:
        return heightPressure();
    }
    return nullptr;
}

double OverlayCharts::widestOpening() const {
    double widest = 0;
    for (const OverlayRun& run : runs_)
        widest = std::max(widest, run.contents->inputs.SlitOpening);
    return widest;
}

double OverlayCharts::tallestHeight() const {
    double tallest = 0;
    for (const OverlayRun& run : runs_)
        tallest = std::max(tallest, run.contents->inputs.SlitHeight);
    return tallest;
}

// The most files whose flow averages the legend names as well as their profiles.
constexpr std::size_t kAveragesInLegend = 3;

// Each file's outlet profile and its flow average; a wall temperature is marked when every
// file holds the wall at it.
QChart* OverlayCharts::outletTemperature() const {
    const char sep = runs_.front().contents->decimalSeparator;
    const QString degC = DegreesCelsius();
    QChart* chart = NewChart(tr("Outlet temperature across the gap"), sep, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Position across the gap y (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Temperature (%1)").arg(degC));
    const double opening = widestOpening();
    Span span;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const ResultContents& c = *runs_[i].contents;
        QLineSeries* profile = NewLine(
            runs_[i].name, SeriesId(QStringLiteral("outletTemperature"), i), runs_[i].colour);
        for (const ResultExitRow& row : c.exitRows) {
            profile->append(NodeY(c, row.node), row.temperature);
            span.add(row.temperature);
        }
        Attach(chart, profile, x, y);
        span.add(c.averageTemperature);
        QLineSeries* average =
            NewLevel(tr("%1 average %2 %3")
                         .arg(runs_[i].name, CompactNumber(c.averageTemperature, 1, sep), degC),
                     SeriesId(QStringLiteral("averageTemperature"), i), runs_[i].colour,
                     Qt::DotLine, c.averageTemperature, 0, c.inputs.SlitOpening);
        Attach(chart, average, x, y);
        // Beyond a few files two entries each would run out of the legend's height, and the
        // files it could not show would go unnamed: the averages stay drawn, in the file's
        // colour, and are read in the summary.
        if (runs_.size() > kAveragesInLegend)
            HideFromLegend(chart, average);
    }
    const auto shared = [this](double CalculationInputs::*wall) {
        const double first = runs_.front().contents->inputs.*wall;
        return std::all_of(runs_.begin(), runs_.end(), [&](const OverlayRun& run) {
            return run.contents->inputs.*wall == first;
        });
    };
    const CalculationInputs& first = runs_.front().contents->inputs;
    if (shared(&CalculationInputs::WallTemperature1)) {
        const double wall = first.WallTemperature1;
        span.add(wall);
        Attach(chart,
               NewLevel(tr("Wall 1 %1 %2").arg(CompactNumber(wall, 1, sep), degC),
                        QStringLiteral("wall1Temperature"), look_.ink, Qt::DashLine, wall, 0,
                        opening),
               x, y);
    }
    if (shared(&CalculationInputs::WallTemperature2)) {
        const double wall = first.WallTemperature2;
        span.add(wall);
        Attach(chart,
               NewLevel(tr("Wall 2 %1 %2").arg(CompactNumber(wall, 1, sep), degC),
                        QStringLiteral("wall2Temperature"), look_.ink, Qt::DashDotLine, wall, 0,
                        opening),
               x, y);
    }
    SetLengthRange(x, opening, kGapIntervals);
    SetValueRange(y, span);
    return chart;
}

QChart* OverlayCharts::outletVelocity() const {
    const char sep = runs_.front().contents->decimalSeparator;
    QChart* chart = NewChart(tr("Outlet velocity across the gap"), sep, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Position across the gap y (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Velocity (cm/s)"));
    Span span;
    span.add(0);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const ResultContents& c = *runs_[i].contents;
        QLineSeries* profile =
            NewLine(runs_[i].name, SeriesId(QStringLiteral("outletVelocity"), i), runs_[i].colour);
        for (const ResultExitRow& row : c.exitRows) {
            profile->append(NodeY(c, row.node), row.velocity);
            span.add(row.velocity);
        }
        Attach(chart, profile, x, y);
    }
    SetLengthRange(x, widestOpening(), kGapIntervals);
    SetValueRange(y, span, true);
    return chart;
}

// The five temperature or velocity columns of each file: the file told by colour, the place
// across the gap by dash pattern.
QChart* OverlayCharts::heightColumns(ResultPlot plot) const {
    const bool temperature = plot == ResultPlot::HeightTemperature;
    const std::size_t firstHeading = temperature ? kFirstTemperatureHeading : kFirstVelocityHeading;
    const QString id =
        temperature ? QStringLiteral("heightTemperature%1") : QStringLiteral("heightVelocity%1");
    const char sep = runs_.front().contents->decimalSeparator;
    QChart* chart =
        NewChart(temperature ? tr("Temperature down the height") : tr("Velocity down the height"),
                 sep, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y =
        NewAxis(chart, Qt::AlignLeft,
                temperature ? tr("Temperature (%1)").arg(DegreesCelsius()) : tr("Velocity (cm/s)"));
    Span span;
    if (!temperature)
        span.add(0);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const ResultContents& c = *runs_[i].contents;
        Attach(chart, NewLine(runs_[i].name, SeriesId(QStringLiteral("file"), i), runs_[i].colour),
               x, y);
        for (int col = 0; col < 5; ++col) {
            const auto k = static_cast<std::size_t>(col);
            // Named in full for the value under the pointer; the legend has the keys.
            QLineSeries* series =
                NewLine(tr("%1 %2").arg(runs_[i].name, ProfileColumnName(c, firstHeading, col)),
                        SeriesId(id.arg(col), i), runs_[i].colour, kColumnStyles[col]);
            for (const ResultStationRow& row : c.stations) {
                const double v = temperature ? row.temperature[k] : row.velocity[k];
                series->append(row.z, v);
                span.add(v);
            }
            Attach(chart, series, x, y);
            HideFromLegend(chart, series);
        }
    }
    // The places across the gap by name where every file has them at the same place, else
    // by their headings alone.
    for (int col = 0; col < 5; ++col) {
        QString name = ProfileColumnName(*runs_.front().contents, firstHeading, col);
        for (const OverlayRun& run : runs_)
            if (ProfileColumnName(*run.contents, firstHeading, col) != name) {
                const std::string_view heading = layout::kColumnHeadings[firstHeading + col];
                name = QString::fromLatin1(heading.data(), qsizetype(heading.size()));
                break;
            }
        Attach(chart,
               NewLine(name, QStringLiteral("column@%1").arg(col), look_.ink, kColumnStyles[col]),
               x, y);
    }
    SetLengthRange(x, tallestHeight(), kHeightIntervals, true);
    SetValueRange(y, span, !temperature);
    return chart;
}

QChart* OverlayCharts::heightPressure() const {
    const char sep = runs_.front().contents->decimalSeparator;
    QChart* chart = NewChart(tr("Pressure down the height (above the outlet)"), sep, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Pressure (kgf/cm2)"));
    Span span;
    span.add(0);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        QLineSeries* series =
            NewLine(runs_[i].name, SeriesId(QStringLiteral("heightPressure"), i), runs_[i].colour);
        for (const ResultStationRow& row : runs_[i].contents->stations) {
            series->append(row.z, row.pressure);
            span.add(row.pressure);
        }
        Attach(chart, series, x, y);
    }
    SetLengthRange(x, tallestHeight(), kHeightIntervals, true);
    SetValueRange(y, span, true);
    return chart;
}

} // namespace quorvane
