#pragma once
// The plots of a result file, in one table that the charts of one file (ResultCharts) and of
// several compared (OverlayCharts) both read: each plot's title, axis titles, what its lines
// show and the object names of its series. The temperature and velocity across the gap at the
// outlet, the temperatures, velocities and pressure down the height.

#include "charts/ChartElements.h"
#include "core/DerivedUnits.h"
#include "core/ResultLayout.h"
#include "core/ResultReader.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <optional>

class QChart;
class QLineSeries;
class QValueAxis;

namespace quorvane {

enum class ResultPlot {
    OutletTemperature, // temperature across the gap at the outlet, every node
    OutletVelocity,    // velocity across the gap at the outlet, every node
    HeightTemperature, // the five temperature columns down the height
    HeightVelocity,    // the five velocity columns down the height
    HeightPressure,    // pressure above the outlet down the height
};
inline constexpr int kResultPlotCount = 5;

// Where a plot's horizontal axis runs: across the gap at the outlet (the exit rows, every
// node) or down the height (the station rows).
enum class PlotAlong { Gap, Height };

// What its lines show.
enum class PlotQuantity { Temperature, Velocity, Pressure };

// One plot. Texts are translated in the context "ResultCharts" (PlotText). A vertical axis's
// title with "%1" takes the unit its values are shown in (PlotValueTitle).
struct ResultPlotRow {
    ResultPlot plot;
    const char* title;
    // The horizontal axis's title down the height; across the gap the geometry's (kGapAxes).
    const char* xTitle;
    const char* yTitle;
    PlotAlong along;
    PlotQuantity quantity;
    // The five profile columns, one line each (down the height only); else one line.
    bool columns;
    // The object name of its line, by which tests and overlays find it; with "%1" the column
    // (0 to 4).
    const char* series;
    // The legend's name of the line of one file (one line only).
    const char* lineName;
    // The chart of one file shows a legend (a single line needs none).
    bool legendForOneFile;
};

inline constexpr std::array<ResultPlotRow, kResultPlotCount> kResultPlots = {{
    {ResultPlot::OutletTemperature,
     QT_TRANSLATE_NOOP("ResultCharts", "Outlet temperature across the gap"), nullptr,
     QT_TRANSLATE_NOOP("ResultCharts", "Temperature (%1)"), PlotAlong::Gap,
     PlotQuantity::Temperature, false, "outletTemperature",
     QT_TRANSLATE_NOOP("ResultCharts", "Outlet"), true},
    {ResultPlot::OutletVelocity,
     QT_TRANSLATE_NOOP("ResultCharts", "Outlet velocity across the gap"), nullptr,
     QT_TRANSLATE_NOOP("ResultCharts", "Velocity (%1)"), PlotAlong::Gap, PlotQuantity::Velocity,
     false, "outletVelocity", QT_TRANSLATE_NOOP("ResultCharts", "Outlet"), false},
    {ResultPlot::HeightTemperature,
     QT_TRANSLATE_NOOP("ResultCharts", "Temperature down the height"),
     QT_TRANSLATE_NOOP("ResultCharts", "Height below the inlet Z (cm)"),
     QT_TRANSLATE_NOOP("ResultCharts", "Temperature (%1)"), PlotAlong::Height,
     PlotQuantity::Temperature, true, "heightTemperature%1", nullptr, true},
    {ResultPlot::HeightVelocity, QT_TRANSLATE_NOOP("ResultCharts", "Velocity down the height"),
     QT_TRANSLATE_NOOP("ResultCharts", "Height below the inlet Z (cm)"),
     QT_TRANSLATE_NOOP("ResultCharts", "Velocity (%1)"), PlotAlong::Height, PlotQuantity::Velocity,
     true, "heightVelocity%1", nullptr, true},
    {ResultPlot::HeightPressure,
     QT_TRANSLATE_NOOP("ResultCharts", "Pressure down the height (above the outlet)"),
     QT_TRANSLATE_NOOP("ResultCharts", "Height below the inlet Z (cm)"),
     QT_TRANSLATE_NOOP("ResultCharts", "Pressure (%1)"), PlotAlong::Height, PlotQuantity::Pressure,
     false, "heightPressure", QT_TRANSLATE_NOOP("ResultCharts", "Pressure"), false},
}};

// The row of `plot`.
const ResultPlotRow& ResultPlotOf(ResultPlot plot);

// Where a geometry's positions across the gap are measured from, as its result file's profile
// columns give them: the horizontal axis's title across the gap, the letter of a position in
// a legend ("T25 r=0.2 cm"), and the names of the first and the last node's places.
struct GapAxisRow {
    GapShape shape;
    const char* title;
    const char* letter;
    const char* firstNode;
    const char* lastNode;
};

inline constexpr std::array<GapAxisRow, 4> kGapAxes = {{
    {GapShape::Slit, QT_TRANSLATE_NOOP("ResultCharts", "Position across the gap y (cm)"), "y",
     QT_TRANSLATE_NOOP("ResultCharts", "wall 1"), QT_TRANSLATE_NOOP("ResultCharts", "wall 2")},
    {GapShape::TaperedSlit,
     QT_TRANSLATE_NOOP("ResultCharts", "Position across the gap at the outlet y (cm)"), "y",
     QT_TRANSLATE_NOOP("ResultCharts", "wall 1"), QT_TRANSLATE_NOOP("ResultCharts", "wall 2")},
    {GapShape::Tube, QT_TRANSLATE_NOOP("ResultCharts", "Radius from the axis r (cm)"), "r",
     QT_TRANSLATE_NOOP("ResultCharts", "axis"), QT_TRANSLATE_NOOP("ResultCharts", "wall")},
    {GapShape::Annulus, QT_TRANSLATE_NOOP("ResultCharts", "Distance from the inner wall y (cm)"),
     "y", QT_TRANSLATE_NOOP("ResultCharts", "wall 1 (inner)"),
     QT_TRANSLATE_NOOP("ResultCharts", "wall 2 (outer)")},
}};

// The row of the geometry the file names.
const GapAxisRow& GapAxisOf(const ResultContents& contents);

// The horizontal axis's title of the plot: down the height its own, across the gap the one of
// `shape`, or, for files of different geometries compared (no shape), words for any of them.
QString PlotAxisTitle(const ResultPlotRow& row, std::optional<GapShape> shape);

// A text of the table, translated.
QString PlotText(const char* text);

// The kind of the values the plot's lines show, whose unit follows the Units choice: pressures
// (kgf/cm2 in the file), velocities (cm/s in the file; m/s in SI) and temperatures. Lengths along
// the horizontal axis stay in cm, as the inputs give them.
std::optional<DerivedKind> PlotValueKind(const ResultPlotRow& row);

// The title of the plot's vertical axis, with the unit of `units`.
QString PlotValueTitle(const ResultPlotRow& row, DerivedUnits units);

// A value of the plot's lines, as the file gives it, in `units`.
double PlotValue(const ResultPlotRow& row, double value, DerivedUnits units);

// The object name of the plot's line, or of its column `column` (0 to 4).
QString PlotSeriesId(const ResultPlotRow& row, int column = 0);

// One dash pattern per place across the gap, solid for wall 1 only: small grids show one node
// in two columns, and equal wall or inlet temperatures make lines coincide; drawn over a solid
// line, a dashed one lets the line beneath show through its gaps.
inline constexpr Qt::PenStyle kColumnStyles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine,
                                                  Qt::DashDotDotLine, Qt::DotLine};

// Subdivisions of the axes along a length: four across the gap, five down the height.
inline constexpr int kGapIntervals = 4;
inline constexpr int kHeightIntervals = 5;

// The position across the gap of a 1-based node at the outlet (cm), as the geometry measures
// it (GapAxisRow): from wall 1, from the axis, from the inner wall.
double NodeY(const ResultContents& contents, int node);

// Legend of the profile column `column` (0 to 4) of the plot's quantity (a temperature or a
// velocity): the wall or the place across the gap it shows ("T0 wall 1", "T25 y=0.08 cm").
QString ProfileColumnName(const ResultContents& contents, const ResultPlotRow& row, int column);
// The column header's heading of the column alone ("T25").
QString ProfileColumnHeading(const ResultPlotRow& row, int column);

// The length along the plot's horizontal axis of one file: the gap at the outlet (the slit's
// opening, the tube's radius, the annulus's Ro - Ri) or the length down the flow.
double PlotLength(const ResultContents& contents, PlotAlong along);

// A chart of the plot with its title and both axes titled; `span` holds 0 already for
// quantities that cannot be negative.
struct PlotFrame {
    QChart* chart = nullptr;
    QValueAxis* x = nullptr;
    QValueAxis* y = nullptr;
    Span span;
};
// The geometry, if one for all the files shown, titles the axis across the gap.
PlotFrame NewPlotFrame(const ResultPlotRow& row, std::optional<GapShape> shape, char separator,
                       const ChartLook& look, DerivedUnits units);

// Adds to `line` the plot's values of one file (of `column` for the five columns) in `units`,
// and to `span` the values added.
void AppendPlotPoints(QLineSeries* line, const ResultContents& contents, const ResultPlotRow& row,
                      int column, DerivedUnits units, Span& span);

// Sets the ranges of the frame's axes: the horizontal one over `length` in round fractions
// (with room at the outlet, where a marker may sit, down the height), the vertical one over
// the span.
void FinishPlotAxes(PlotFrame& frame, const ResultPlotRow& row, double length);

} // namespace quorvane
