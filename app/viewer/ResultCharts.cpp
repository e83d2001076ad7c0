#include "app/viewer/ResultCharts.h"

#include "charts/ChartElements.h"
#include "core/ResultLayout.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <cstddef>

namespace quorvane {

QChart* ResultCharts::build(ResultPlot plot) const {
    switch (plot) {
    case ResultPlot::OutletTemperature:
        return outletTemperature();
    case ResultPlot::OutletVelocity:
        return outletVelocity();
    case ResultPlot::HeightTemperature:
        return heightTemperature();
    case ResultPlot::HeightVelocity:
        return heightVelocity();
    case ResultPlot::HeightPressure:
        return heightPressure();
    }
    return nullptr;
}

double NodeY(const ResultContents& contents, int node) {
    const int layers = contents.nodeCount() - 1;
    return (node - 1) * contents.inputs.SlitOpening / layers;
}

QString ProfileColumnName(const ResultContents& contents, std::size_t firstHeading, int column) {
    const auto k = static_cast<std::size_t>(column);
    const std::string_view text = layout::kColumnHeadings[firstHeading + k];
    const QLatin1String heading(text.data(), qsizetype(text.size()));
    const int node = ProfileColumnNodes(contents.nodeCount())[k];
    if (node == 1)
        return ResultCharts::tr("%1 wall 1").arg(heading);
    if (node == contents.nodeCount())
        return ResultCharts::tr("%1 wall 2").arg(heading);
    QString y = QString::number(NodeY(contents, node), 'g', 4).toUpper();
    const char sep = contents.decimalSeparator;
    if (sep != '.')
        y.replace(QLatin1Char('.'), QLatin1Char(sep));
    return ResultCharts::tr("%1 y=%2 cm").arg(heading, y);
}

// Outlet temperature across the gap, with both walls and the flow average marked.
QChart* ResultCharts::outletTemperature() const {
    const ResultContents& c = contents_;
    const char sep = c.decimalSeparator;
    const double opening = c.inputs.SlitOpening;
    const double wall1 = c.inputs.WallTemperature1;
    const double wall2 = c.inputs.WallTemperature2;
    const double average = c.averageTemperature;
    const QString degC = DegreesCelsius();

    QChart* chart = NewChart(tr("Outlet temperature across the gap"), sep, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Position across the gap y (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Temperature (%1)").arg(degC));
    QLineSeries* profile = NewLine(tr("Outlet"), QStringLiteral("outletTemperature"), look_.ink);
    Span span;
    for (const ResultExitRow& row : c.exitRows) {
        profile->append(nodeY(row.node), row.temperature);
        span.add(row.temperature);
    }
    for (double v : {wall1, wall2, average})
        span.add(v);
    Attach(chart, profile, x, y);
    Attach(chart,
           NewLevel(tr("Wall 1 %1 %2").arg(CompactNumber(wall1, 1, sep), degC),
                    QStringLiteral("wall1Temperature"), look_.columns[0], Qt::DashLine, wall1, 0,
                    opening),
           x, y);
    Attach(chart,
           NewLevel(tr("Wall 2 %1 %2").arg(CompactNumber(wall2, 1, sep), degC),
                    QStringLiteral("wall2Temperature"), look_.columns[4], Qt::DashDotLine, wall2, 0,
                    opening),
           x, y);
    Attach(chart,
           NewLevel(tr("Flow average %1 %2").arg(CompactNumber(average, 1, sep), degC),
                    QStringLiteral("averageTemperature"), look_.average, Qt::DotLine, average, 0,
                    opening),
           x, y);
    SetLengthRange(x, opening, kGapIntervals);
    SetValueRange(y, span);
    return chart;
}

QChart* ResultCharts::outletVelocity() const {
    const ResultContents& c = contents_;
    QChart* chart = NewChart(tr("Outlet velocity across the gap"), c.decimalSeparator, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Position across the gap y (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Velocity (cm/s)"));
    QLineSeries* profile = NewLine(tr("Outlet"), QStringLiteral("outletVelocity"), look_.ink);
    Span span;
    span.add(0);
    for (const ResultExitRow& row : c.exitRows) {
        profile->append(nodeY(row.node), row.velocity);
        span.add(row.velocity);
    }
    Attach(chart, profile, x, y);
    SetLengthRange(x, c.inputs.SlitOpening, kGapIntervals);
    SetValueRange(y, span, true);
    chart->legend()->hide();
    return chart;
}

// The five temperature columns of the station rows, and the flow average at the outlet.
QChart* ResultCharts::heightTemperature() const {
    const ResultContents& c = contents_;
    const char sep = c.decimalSeparator;
    const QString degC = DegreesCelsius();
    QChart* chart = NewChart(tr("Temperature down the height"), sep, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Temperature (%1)").arg(degC));
    Span span;
    for (int col = 0; col < 5; ++col) {
        const auto k = static_cast<std::size_t>(col);
        QLineSeries* series = NewLine(columnName(kFirstTemperatureHeading, col),
                                      QStringLiteral("heightTemperature%1").arg(col),
                                      look_.columns[k], kColumnStyles[col]);
        for (const ResultStationRow& row : c.stations) {
            series->append(row.z, row.temperature[k]);
            span.add(row.temperature[k]);
        }
        Attach(chart, series, x, y);
    }
    auto* outlet = new QScatterSeries;
    outlet->setObjectName(QStringLiteral("averageOutlet"));
    outlet->setName(tr("Average %1 %2").arg(CompactNumber(c.averageTemperature, 1, sep), degC));
    outlet->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    outlet->setMarkerSize(9);
    outlet->setColor(look_.average);
    outlet->setBorderColor(look_.ink);
    outlet->append(c.stations.back().z, c.averageTemperature);
    span.add(c.averageTemperature);
    Attach(chart, outlet, x, y);
    // The average sits at the outlet, the end of the axis: room to show it whole.
    SetLengthRange(x, c.inputs.SlitHeight, kHeightIntervals, true);
    SetValueRange(y, span);
    return chart;
}

// The five velocity columns of the station rows.
QChart* ResultCharts::heightVelocity() const {
    const ResultContents& c = contents_;
    QChart* chart = NewChart(tr("Velocity down the height"), c.decimalSeparator, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Velocity (cm/s)"));
    Span span;
    span.add(0);
    for (int col = 0; col < 5; ++col) {
        const auto k = static_cast<std::size_t>(col);
        QLineSeries* series = NewLine(columnName(kFirstVelocityHeading, col),
                                      QStringLiteral("heightVelocity%1").arg(col), look_.columns[k],
                                      kColumnStyles[col]);
        for (const ResultStationRow& row : c.stations) {
            series->append(row.z, row.velocity[k]);
            span.add(row.velocity[k]);
        }
        Attach(chart, series, x, y);
    }
    SetLengthRange(x, c.inputs.SlitHeight, kHeightIntervals, true);
    SetValueRange(y, span, true);
    return chart;
}

QChart* ResultCharts::heightPressure() const {
    const ResultContents& c = contents_;
    QChart* chart =
        NewChart(tr("Pressure down the height (above the outlet)"), c.decimalSeparator, look_);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Pressure (kgf/cm2)"));
    QLineSeries* series = NewLine(tr("Pressure"), QStringLiteral("heightPressure"), look_.pressure);
    Span span;
    span.add(0);
    for (const ResultStationRow& row : c.stations) {
        series->append(row.z, row.pressure);
        span.add(row.pressure);
    }
    Attach(chart, series, x, y);
    SetLengthRange(x, c.inputs.SlitHeight, kHeightIntervals, true);
    SetValueRange(y, span, true);
    chart->legend()->hide();
    return chart;
}

} // namespace quorvane
