#include "charts/ResultPlots.h"

#include "core/GapGeometry.h"
#include "core/base/DisplayNumbers.h"

#include <QChart>
#include <QCoreApplication>
#include <QLineSeries>
#include <QValueAxis>

namespace quorvane {

namespace {

// The column header's headings of the five temperatures ("T0" to "T100") and of the five
// velocities that follow them.
constexpr std::size_t kFirstTemperatureHeading = 1;
constexpr std::size_t kFirstVelocityHeading = 1 + layout::kProfileColumns;

constexpr bool InPlotOrder() {
    for (std::size_t k = 0; k < kResultPlots.size(); ++k)
        if (static_cast<std::size_t>(kResultPlots[k].plot) != k)
            return false;
    return true;
}
static_assert(InPlotOrder(), "kResultPlots is indexed by ResultPlot");

std::size_t FirstHeading(const ResultPlotRow& row) {
    return row.quantity == PlotQuantity::Temperature ? kFirstTemperatureHeading
                                                     : kFirstVelocityHeading;
}

// A derived quantity of `kind` in the unit the file gives its values of that kind in, whose
// conversion the plot's values take: pressures in kgf/cm2 (not the one the core gives in MPa),
// velocities in cm/s, temperatures in degC.
const DerivedQuantity* FileUnitQuantity(DerivedKind kind) {
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        if (quantity.kind == kind && quantity.member != &DerivedResults::inletPressureMPa)
            return &quantity;
    return nullptr;
}

} // namespace

std::optional<DerivedKind> PlotValueKind(const ResultPlotRow& row) {
    switch (row.quantity) {
    case PlotQuantity::Temperature:
        return DerivedKind::Temperature;
    case PlotQuantity::Pressure:
        return DerivedKind::Pressure;
    case PlotQuantity::Velocity:
        return DerivedKind::Velocity;
    }
    return std::nullopt;
}

QString PlotValueTitle(const ResultPlotRow& row, DerivedUnits units) {
    const QString title = PlotText(row.yTitle);
    const std::optional<DerivedKind> kind = PlotValueKind(row);
    return kind ? title.arg(QString::fromStdString(UnitText(*kind, units))) : title;
}

double PlotValue(const ResultPlotRow& row, double value, DerivedUnits units) {
    const std::optional<DerivedKind> kind = PlotValueKind(row);
    const DerivedQuantity* quantity = kind ? FileUnitQuantity(*kind) : nullptr;
    return quantity != nullptr ? ConvertedValue(*quantity, value, units) : value;
}

const ResultPlotRow& ResultPlotOf(ResultPlot plot) {
    return kResultPlots[static_cast<std::size_t>(plot)];
}

QString PlotText(const char* text) {
    return QCoreApplication::translate("ResultCharts", text);
}

QString PlotSeriesId(const ResultPlotRow& row, int column) {
    const QString id = QString::fromLatin1(row.series);
    return row.columns ? id.arg(column) : id;
}

const GapAxisRow& GapAxisOf(const ResultContents& contents) {
    const GapShape shape = ShapeOf(contents.inputs);
    for (const GapAxisRow& row : kGapAxes)
        if (row.shape == shape)
            return row;
    return kGapAxes.front();
}

QString PlotAxisTitle(const ResultPlotRow& row, std::optional<GapShape> shape) {
    if (row.along == PlotAlong::Height)
        return PlotText(row.xTitle);
    if (!shape)
        return QCoreApplication::translate("ResultCharts", "Position across the gap (cm)");
    for (const GapAxisRow& axis : kGapAxes)
        if (axis.shape == *shape)
            return PlotText(axis.title);
    return PlotText(kGapAxes.front().title);
}

double NodeY(const ResultContents& contents, int node) {
    const int layers = contents.nodeCount() - 1;
    return (node - 1) * PlotLength(contents, PlotAlong::Gap) / layers;
}

QString ProfileColumnHeading(const ResultPlotRow& row, int column) {
    const std::string_view text =
        layout::kColumnHeadings[FirstHeading(row) + static_cast<std::size_t>(column)];
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString ProfileColumnName(const ResultContents& contents, const ResultPlotRow& row, int column) {
    const QString heading = ProfileColumnHeading(row, column);
    const int node = ProfileColumnNodes(contents.nodeCount())[static_cast<std::size_t>(column)];
    const GapAxisRow& axis = GapAxisOf(contents);
    if (node == 1)
        return QStringLiteral("%1 %2").arg(heading, PlotText(axis.firstNode));
    if (node == contents.nodeCount())
        return QStringLiteral("%1 %2").arg(heading, PlotText(axis.lastNode));
    constexpr int kPositionDigits = 4;
    const QString y = QString::fromStdString(
        DisplayText(NodeY(contents, node), contents.decimalSeparator, kPositionDigits));
    return QCoreApplication::translate("ResultCharts", "%1 %2=%3 cm")
        .arg(heading, QLatin1String(axis.letter), y);
}

double PlotLength(const ResultContents& contents, PlotAlong along) {
    const GapGeometry geometry = GeometryOf(contents.inputs);
    return along == PlotAlong::Gap ? GapSize(geometry, geometry.length) : geometry.length;
}

PlotFrame NewPlotFrame(const ResultPlotRow& row, std::optional<GapShape> shape, char separator,
                       const ChartLook& look, DerivedUnits units) {
    PlotFrame frame;
    frame.chart = NewChart(PlotText(row.title), separator, look);
    frame.x = NewAxis(frame.chart, Qt::AlignBottom, PlotAxisTitle(row, shape));
    frame.y = NewAxis(frame.chart, Qt::AlignLeft, PlotValueTitle(row, units));
    // Velocities and pressures above the outlet cannot be negative: their axes start at 0.
    if (row.quantity != PlotQuantity::Temperature)
        frame.span.add(0);
    return frame;
}

void AppendPlotPoints(QLineSeries* line, const ResultContents& contents, const ResultPlotRow& row,
                      int column, DerivedUnits units, Span& span) {
    const auto add = [&](double x, double fileValue) {
        const double value = PlotValue(row, fileValue, units);
        line->append(x, value);
        span.add(value);
    };
    const auto k = static_cast<std::size_t>(column);
    if (row.along == PlotAlong::Gap) {
        for (const ResultExitRow& exit : contents.exitRows)
            add(NodeY(contents, exit.node),
                row.quantity == PlotQuantity::Temperature ? exit.temperature : exit.velocity);
        return;
    }
    for (const ResultStationRow& station : contents.stations) {
        switch (row.quantity) {
        case PlotQuantity::Temperature:
            add(station.z, station.temperature[k]);
            break;
        case PlotQuantity::Velocity:
            add(station.z, station.velocity[k]);
            break;
        case PlotQuantity::Pressure:
            add(station.z, station.pressure);
            break;
        }
    }
}

void FinishPlotAxes(PlotFrame& frame, const ResultPlotRow& row, double length) {
    if (row.along == PlotAlong::Gap)
        SetLengthRange(frame.x, length, kGapIntervals);
    else
        SetLengthRange(frame.x, length, kHeightIntervals, true);
    SetValueRange(frame.y, frame.span, row.quantity != PlotQuantity::Temperature);
}

} // namespace quorvane
