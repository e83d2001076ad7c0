#pragma once
// What every chart of the viewer is built from: a chart with its title and legend in the
// viewer's look, value axes and their ranges, line series and level lines, and numbers
// written with a result file's decimal separator.

#include <QColor>
#include <QString>
#include <Qt>

#include <algorithm>
#include <limits>

class QAbstractSeries;
class QChart;
class QLineSeries;
class QValueAxis;

namespace quorvane {

// "\u00B0C", the unit of every temperature in the viewer.
QString DegreesCelsius();

// `value` with `decimals` decimals, the decimal separator in place of ".".
QString DecimalText(double value, int decimals, char separator);

// The lowest and highest of the values a chart shows on one axis.
struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// A titled chart, its legend beside the plot; axis numbers follow the separator.
QChart* NewChart(const QString& title, char separator);

// A value axis added to `chart` at `where`.
QValueAxis* NewAxis(QChart* chart, Qt::Alignment where, const QString& title);

// An empty line series; `id` is its object name, by which tests and overlays find it.
QLineSeries* NewLine(const QString& name, const QString& id, const QColor& colour,
                     Qt::PenStyle style = Qt::SolidLine, qreal width = 2.0);

// A horizontal line across the x range [x0, x1], for a temperature held or reached.
QLineSeries* NewLevel(const QString& name, const QString& id, const QColor& colour,
                      Qt::PenStyle style, double value, double x0, double x1);

// An axis along a length from 0: exact ends and `ticks` ticks.
void SetLengthRange(QValueAxis* axis, double length, int ticks);

// An axis for values: a little room above and below, round tick values. With `fromZero`,
// quantities that cannot be negative start at 0 rather than at a padded negative tick.
void SetValueRange(QValueAxis* axis, Span span, bool fromZero = false);

// Adds `series` to `chart` on the axes `x` and `y`.
void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y);

} // namespace quorvane
