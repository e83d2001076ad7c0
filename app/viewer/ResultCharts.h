#pragma once
// The charts of one result file: the temperature and velocity across the gap at the outlet,
// the temperatures, velocities and pressure down the height, with the wall temperatures and
// the flow-averaged outlet temperature marked.

#include "app/viewer/ChartElements.h"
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
    // Distance of a 1-based node from wall 1 (cm).
    double nodeY(int node) const;
    // Legend of the profile column `column` (0 to 4) of the temperatures or velocities whose
    // headings start at `firstHeading` of the column header: the wall or the place across
    // the gap it shows.
    QString columnName(std::size_t firstHeading, int column) const;

    const ResultContents& contents_;
    ChartLook look_;
};

} // namespace quorvane
