#pragma once
// What every chart is built from, the results', the studies' and the viscosity charts of a fit
// or a material alike: a chart with its title and legend in one look, the colours of a light
// or a dark desktop, value and logarithmic axes and their ranges, line series and level lines,
// and numbers written with a result file's decimal separator.

#include <QColor>
#include <QString>
#include <Qt>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QLineSeries;
class QLogValueAxis;
class QPalette;
class QValueAxis;

namespace quorvane {

// "\u00B0C", the unit of every temperature in the viewer.
QString DegreesCelsius();

// `value` with `decimals` decimals and the decimal separator in place of "."; values too large
// or too small for that to be short and still show them (beyond a million, or rounding to
// zero) in scientific form with four significant digits, such as 1.235E+300.
QString CompactNumber(double value, int decimals, char separator);

// The colours of the charts on a light or a dark desktop. Every line colour stands out from
// the chart background of its own theme.
struct ChartLook {
    bool dark = false;
    QColor ink;                    // the outlet profiles, read first
    std::array<QColor, 5> columns; // wall 1, the quarter, half and three-quarter nodes, wall 2
    QColor average;                // the flow-averaged outlet temperature
    QColor pressure;
};

// How many series are told apart by colour alone: the files of a results window, the groups
// of a study chart. Beyond that the colours come again, dashed.
inline constexpr int kSeriesColourCount = 8;

// The colour and the dash pattern of the `index`th (from 0) of several such series.
QColor SeriesColour(const ChartLook& look, int index);
Qt::PenStyle SeriesStyle(int index);

// The look for a desktop whose window colour is `palette`'s: dark when that colour is dark.
ChartLook ChartLookFor(const QPalette& palette);
// The two looks themselves; a chart drawn off screen, with no desktop to follow, takes the
// light one.
ChartLook LightChartLook();
ChartLook DarkChartLook();

// True when `chart` is drawn in a look other than `palette`'s, so that a window whose palette
// changed (the desktop turned dark) builds it again.
bool ChartLookDiffers(const QChart* chart, const QPalette& palette);

// A titled chart in the look's theme, its legend beside the plot with markers that show each
// line's colour and dash pattern; axis numbers follow the separator.
QChart* NewChart(const QString& title, char separator, const ChartLook& look);

// The lowest and highest of the values a chart shows on one axis; values that are not finite
// (a residual of a point the model cannot give) are left out.
struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (!std::isfinite(v))
            return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// A value axis added to `chart` at `where`.
QValueAxis* NewAxis(QChart* chart, Qt::Alignment where, const QString& title);

// A logarithmic axis added to `chart` at `where`, over the whole decades around `span`
// (positive values), with minor ticks at the digits between.
QLogValueAxis* NewLogAxis(QChart* chart, Qt::Alignment where, const QString& title, Span span);

// An empty line series; `id` is its object name, by which tests and overlays find it.
QLineSeries* NewLine(const QString& name, const QString& id, const QColor& colour,
                     Qt::PenStyle style = Qt::SolidLine, qreal width = 2.0);

// A horizontal line across the x range [x0, x1], for a temperature held or reached.
QLineSeries* NewLevel(const QString& name, const QString& id, const QColor& colour,
                      Qt::PenStyle style, double value, double x0, double x1);

// An axis along a length from 0 with `intervals` equal tick intervals ending at `length`.
// With `room`, the axis runs a little beyond the length, so that a marker drawn at its end is
// seen whole; the ticks stay at the round fractions of the length.
void SetLengthRange(QValueAxis* axis, double length, int intervals, bool room = false);

// An axis for values: a little room above and below, round tick values. With `fromZero`,
// quantities that cannot be negative start at 0 rather than at a padded negative tick.
void SetValueRange(QValueAxis* axis, Span span, bool fromZero = false);

// An axis for values measured in a study: the values fill the plot, with a twentieth of their
// spread as room on either side, and ticks at round steps (1, 2 or 5 times a power of ten),
// three to seven of them.
void SetDataRange(QValueAxis* axis, Span span);

// Adds `series` to `chart` on the axes `x` and `y`.
void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y);

// Leaves an attached series out of its chart's legend (a key names it instead), and whether
// a series is left out: a marker hidden on a chart not yet shown cannot tell.
void HideFromLegend(QChart* chart, QAbstractSeries* series);
bool IsInLegend(const QAbstractSeries* series);

} // namespace quorvane
