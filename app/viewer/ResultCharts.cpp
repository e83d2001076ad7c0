#include "app/viewer/ResultCharts.h"

#include "app/viewer/ChartElements.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <cstddef>

namespace quorvane {

namespace {

// One colour per place across the gap, from the hot wall 1 to wall 2, shared by the
// temperature and velocity charts so that a column keeps its colour everywhere.
const QColor kColumnColours[5] = {QColor(0xC6, 0x28, 0x28), QColor(0xEF, 0x6C, 0x00),
                                  QColor(0x2E, 0x7D, 0x32), QColor(0x6A, 0x1B, 0x9A),
                                  QColor(0x15, 0x65, 0xC0)};
const char* const kTemperatureHeadings[5] = {"T0", "T25", "T50", "T75", "T100"};
const char* const kVelocityHeadings[5] = {"V0", "V25", "V50", "V75", "V100"};
const QColor kProfileColour(0x26, 0x32, 0x38);
const QColor kAverageColour(0x42, 0x42, 0x42);
const QColor kPressureColour(0x00, 0x69, 0x5C);

} // namespace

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

double ResultCharts::nodeY(int node) const {
    const int layers = contents_.nodeCount() - 1;
    return (node - 1) * contents_.inputs.SlitOpening / layers;
}

QString ResultCharts::columnName(const char* heading, int column) const {
    const int node = ProfileColumnNodes(contents_.nodeCount())[static_cast<std::size_t>(column)];
    if (node == 1)
        return tr("%1 wall 1").arg(QLatin1String(heading));
    if (node == contents_.nodeCount())
        return tr("%1 wall 2").arg(QLatin1String(heading));
    QString y = QString::number(nodeY(node), 'g', 4);
    const char sep = contents_.decimalSeparator;
    if (sep != '.')
        y.replace(QLatin1Char('.'), QLatin1Char(sep));
    return tr("%1 y=%2 cm").arg(QLatin1String(heading), y);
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

    QChart* chart = NewChart(tr("Outlet temperature across the gap"), sep);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Position across the gap y (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Temperature (%1)").arg(degC));
    QLineSeries* profile =
        NewLine(tr("Outlet"), QStringLiteral("outletTemperature"), kProfileColour);
    Span span;
    for (const ResultExitRow& row : c.exitRows) {
        profile->append(nodeY(row.node), row.temperature);
        span.add(row.temperature);
    }
    for (double v : {wall1, wall2, average})
        span.add(v);
    Attach(chart, profile, x, y);
    Attach(chart,
           NewLevel(tr("Wall 1 %1 %2").arg(DecimalText(wall1, 1, sep), degC),
                    QStringLiteral("wall1Temperature"), kColumnColours[0], Qt::DashLine, wall1, 0,
                    opening),
           x, y);
    Attach(chart,
           NewLevel(tr("Wall 2 %1 %2").arg(DecimalText(wall2, 1, sep), degC),
                    QStringLiteral("wall2Temperature"), kColumnColours[4], Qt::DashLine, wall2, 0,
                    opening),
           x, y);
    Attach(chart,
           NewLevel(tr("Flow average %1 %2").arg(DecimalText(average, 1, sep), degC),
                    QStringLiteral("averageTemperature"), kAverageColour, Qt::DotLine, average, 0,
                    opening),
           x, y);
    SetLengthRange(x, opening, 5);
    SetValueRange(y, span);
    return chart;
}

QChart* ResultCharts::outletVelocity() const {
    const ResultContents& c = contents_;
    QChart* chart = NewChart(tr("Outlet velocity across the gap"), c.decimalSeparator);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Position across the gap y (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Velocity (cm/s)"));
    QLineSeries* profile = NewLine(tr("Outlet"), QStringLiteral("outletVelocity"), kProfileColour);
    Span span;
    span.add(0);
    for (const ResultExitRow& row : c.exitRows) {
        profile->append(nodeY(row.node), row.velocity);
        span.add(row.velocity);
    }
    Attach(chart, profile, x, y);
    SetLengthRange(x, c.inputs.SlitOpening, 5);
    SetValueRange(y, span, true);
    chart->legend()->hide();
    return chart;
}

// The five temperature columns of the station rows, and the flow average at the outlet.
QChart* ResultCharts::heightTemperature() const {
    const ResultContents& c = contents_;
    const char sep = c.decimalSeparator;
    const QString degC = DegreesCelsius();
    QChart* chart = NewChart(tr("Temperature down the height"), sep);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Temperature (%1)").arg(degC));
    Span span;
    for (int col = 0; col < 5; ++col) {
        const auto k = static_cast<std::size_t>(col);
        QLineSeries* series =
            NewLine(columnName(kTemperatureHeadings[col], col),
                    QStringLiteral("heightTemperature%1").arg(col), kColumnColours[col]);
        for (const ResultStationRow& row : c.stations) {
            series->append(row.z, row.temperature[k]);
            span.add(row.temperature[k]);
        }
        Attach(chart, series, x, y);
    }
    auto* outlet = new QScatterSeries;
    outlet->setObjectName(QStringLiteral("averageOutlet"));
    outlet->setName(tr("Average %1 %2").arg(DecimalText(c.averageTemperature, 1, sep), degC));
    outlet->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    outlet->setMarkerSize(9);
    outlet->setColor(kAverageColour);
    outlet->setBorderColor(Qt::white);
    outlet->append(c.stations.back().z, c.averageTemperature);
    span.add(c.averageTemperature);
    Attach(chart, outlet, x, y);
    SetLengthRange(x, c.inputs.SlitHeight, 6);
    SetValueRange(y, span);
    return chart;
}

// The five velocity columns of the station rows.
QChart* ResultCharts::heightVelocity() const {
    const ResultContents& c = contents_;
    QChart* chart = NewChart(tr("Velocity down the height"), c.decimalSeparator);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Velocity (cm/s)"));
    Span span;
    span.add(0);
    for (int col = 0; col < 5; ++col) {
        const auto k = static_cast<std::size_t>(col);
        QLineSeries* series =
            NewLine(columnName(kVelocityHeadings[col], col),
                    QStringLiteral("heightVelocity%1").arg(col), kColumnColours[col]);
        for (const ResultStationRow& row : c.stations) {
            series->append(row.z, row.velocity[k]);
            span.add(row.velocity[k]);
        }
        Attach(chart, series, x, y);
    }
    SetLengthRange(x, c.inputs.SlitHeight, 6);
    SetValueRange(y, span, true);
    return chart;
}

QChart* ResultCharts::heightPressure() const {
    const ResultContents& c = contents_;
    QChart* chart = NewChart(tr("Pressure down the height (above the outlet)"), c.decimalSeparator);
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, tr("Height below the inlet Z (cm)"));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Pressure (kgf/cm2)"));
    QLineSeries* series =
        NewLine(tr("Pressure"), QStringLiteral("heightPressure"), kPressureColour);
    Span span;
    span.add(0);
    for (const ResultStationRow& row : c.stations) {
        series->append(row.z, row.pressure);
        span.add(row.pressure);
    }
    Attach(chart, series, x, y);
    SetLengthRange(x, c.inputs.SlitHeight, 6);
    SetValueRange(y, span, true);
    chart->legend()->hide();
    return chart;
}

} // namespace quorvane
