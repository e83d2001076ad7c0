#pragma once
// The charts of one result file: the temperature and velocity across the gap at the outlet,
// the temperatures, velocities and pressure down the height, with the wall temperatures and
// the flow-averaged outlet temperature marked.

#include "charts/ChartElements.h"
#include "core/ResultLayout.h"
#include "core/ResultReader.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>

class QChart;

namespace quorvane {

enum class ResultPlot {
    OutletTemperature, // temperature across the gap at the outlet, every node
    OutletVelocity,    // velocity across the gap at the outlet, every node
    HeightTemperature, // the five temperature columns down the height
    HeightVelocity,    // the five velocity columns down the height
    HeightPressure,    // pressure above the outlet down the height
};
inline constexpr int kResultPlotCount = 5;

// The column header's headings of the five temperatures ("T0" to "T100") and of the five
// velocities that follow them.
inline constexpr std::size_t kFirstTemperatureHeading = 1;
inline constexpr std::size_t kFirstVelocityHeading = 1 + layout::kProfileColumns;

// One dash pattern per place across the gap, solid for wall 1 only: small grids show one node
// in two columns, and equal wall or inlet temperatures make lines coincide; drawn over a solid
// line, a dashed one lets the line beneath show through its gaps.
inline constexpr Qt::PenStyle kColumnStyles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine,
                                                  Qt::DashDotDotLine, Qt::DotLine};

// Subdivisions of the axes along a length: four across the gap, five down the height.
inline constexpr int kGapIntervals = 4;
inline constexpr int kHeightIntervals = 5;

// Distance of a 1-based node from wall 1 (cm).
double NodeY(const ResultContents& contents, int node);

// Legend of the profile column `column` (0 to 4) of the temperatures or velocities whose
// headings start at `firstHeading` of the column header: the wall or the place across the gap
// it shows ("T0 wall 1", "T25 y=0.08 cm").
QString ProfileColumnName(const ResultContents& contents, std::size_t firstHeading, int column);

// Builds the charts of one file's contents, which must outlive it, in the colours of `look`.
// Every chart is new and owned by the caller (a QChartView takes it over).
class ResultCharts {
    Q_DECLARE_TR_FUNCTIONS(ResultCharts)

public:
    ResultCharts(const ResultContents& contents, const ChartLook& look)
        : contents_(contents), look_(look) {}

    QChart* build(ResultPlot plot) const;

    QChart* outletTemperature() const;
    QChart* outletVelocity() const;
    QChart* heightTemperature() const;
    QChart* heightVelocity() const;
    QChart* heightPressure() const;

private:
    double nodeY(int node) const { return NodeY(contents_, node); }
    QString columnName(std::size_t firstHeading, int column) const {
        return ProfileColumnName(contents_, firstHeading, column);
    }

    const ResultContents& contents_;
    ChartLook look_;
};

} // namespace quorvane
