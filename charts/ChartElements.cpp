#include "charts/ChartElements.h"

#include <QChart>
#include <QFont>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPalette>
#include <QPen>
#include <QValueAxis>

#include <cmath>

namespace quorvane {

QString DegreesCelsius() {
    return QStringLiteral("\u00B0C");
}

QString CompactNumber(double value, int decimals, char separator) {
    const double magnitude = std::abs(value);
    // Half a unit in the last decimal: anything smaller would print as zero.
    const double smallest = 0.5 * std::pow(10.0, -decimals);
    QString text;
    if (std::isfinite(value) && (magnitude >= 1e6 || (magnitude > 0 && magnitude < smallest)))
        text = QString::number(value, 'E', 3);
    else
        text = QString::number(value == 0 ? 0.0 : value, 'f', decimals);
    if (separator != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    return text;
}

ChartLook ChartLookFor(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? DarkChartLook() : LightChartLook();
}

bool ChartLookDiffers(const QChart* chart, const QPalette& palette) {
    return ChartLookFor(palette).dark != (chart->theme() == QChart::ChartThemeDark);
}

ChartLook DarkChartLook() {
    ChartLook look;
    look.dark = true;
    look.ink = QColor(0xEC, 0xEF, 0xF1);
    look.columns = {QColor(0xEF, 0x53, 0x50), QColor(0xFF, 0xA7, 0x26), QColor(0x66, 0xBB, 0x6A),
                    QColor(0xCE, 0x93, 0xD8), QColor(0x64, 0xB5, 0xF6)};
    look.average = QColor(0xF4, 0x8F, 0xB1);
    look.pressure = QColor(0x4D, 0xB6, 0xAC);
    return look;
}

ChartLook LightChartLook() {
    ChartLook look;
    look.dark = false;
    look.ink = QColor(0x26, 0x32, 0x38);
    look.columns = {QColor(0xC6, 0x28, 0x28), QColor(0xEF, 0x6C, 0x00), QColor(0x2E, 0x7D, 0x32),
                    QColor(0x6A, 0x1B, 0x9A), QColor(0x15, 0x65, 0xC0)};
    look.average = QColor(0xAD, 0x14, 0x57);
    look.pressure = QColor(0x00, 0x69, 0x5C);
    return look;
}

QColor SeriesColour(const ChartLook& look, int index) {
    // The profile colours first, most different from each other first; then the pressure's,
    // the average's and the ink.
    const std::array<QColor, kSeriesColourCount> colours = {
        look.columns[4], look.columns[0], look.columns[2], look.columns[1],
        look.columns[3], look.pressure,   look.average,    look.ink};
    return colours[std::size_t(std::max(index, 0) % kSeriesColourCount)];
}

Qt::PenStyle SeriesStyle(int index) {
    return index < kSeriesColourCount ? Qt::SolidLine : Qt::DashLine;
}

QChart* NewChart(const QString& title, char separator, const ChartLook& look) {
    auto* chart = new QChart;
    // The theme first: it sets the background, grid and text colours, and later series keep
    // the pens they were given.
    chart->setTheme(look.dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(10.5);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->setBackgroundRoundness(0);
    // Beside the plot: a legend of five columns and markers under it would either be elided
    // or take the height the axis titles need. Each marker is a short piece of its line, so
    // that dashed and dotted lines are told apart by their pattern as well as their colour.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QFont legendFont = chart->legend()->font();
    legendFont.setPointSizeF(8.5);
    chart->legend()->setFont(legendFont);
    if (separator == ',') {
        QLocale locale(QLocale::German);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        chart->setLocale(locale);
        chart->setLocalizeNumbers(true);
    }
    return chart;
}

namespace {

// Every axis's title and label fonts; the theme set by NewChart gives their colours.
template <typename Axis>
Axis* AddAxis(QChart* chart, Axis* axis, Qt::Alignment where, const QString& title) {
    axis->setTitleText(title);
    QFont titleFont = axis->titleFont();
    titleFont.setPointSizeF(9);
    titleFont.setBold(false);
    axis->setTitleFont(titleFont);
    QFont labelFont = axis->labelsFont();
    labelFont.setPointSizeF(8.5);
    axis->setLabelsFont(labelFont);
    chart->addAxis(axis, where);
    return axis;
}

} // namespace

QValueAxis* NewAxis(QChart* chart, Qt::Alignment where, const QString& title) {
    QValueAxis* axis = AddAxis(chart, new QValueAxis, where, title);
    axis->setLabelFormat(QStringLiteral("%.6g"));
    return axis;
}

QLogValueAxis* NewLogAxis(QChart* chart, Qt::Alignment where, const QString& title, Span span) {
    QLogValueAxis* axis = AddAxis(chart, new QLogValueAxis, where, title);
    axis->setBase(10);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setMinorTickCount(8);
    double lo = std::pow(10.0, std::floor(std::log10(span.lo)));
    double hi = std::pow(10.0, std::ceil(std::log10(span.hi)));
    if (!(hi > lo)) {
        lo /= 10;
        hi *= 10;
    }
    axis->setRange(lo, hi);
    return axis;
}

QLineSeries* NewLine(const QString& name, const QString& id, const QColor& colour,
                     Qt::PenStyle style, qreal width) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setObjectName(id);
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setStyle(style);
    pen.setCapStyle(Qt::FlatCap);
    series->setPen(pen);
    return series;
}

QLineSeries* NewLevel(const QString& name, const QString& id, const QColor& colour,
                      Qt::PenStyle style, double value, double x0, double x1) {
    QLineSeries* series = NewLine(name, id, colour, style, 1.5);
    series->append(x0, value);
    series->append(x1, value);
    return series;
}

void SetLengthRange(QValueAxis* axis, double length, int intervals, bool room) {
    const double end = length > 0 ? length : 1;
    if (!room) {
        axis->setRange(0, end);
        axis->setTickCount(intervals + 1);
        return;
    }
    // Room for half a marker beyond the end; the ticks still mark the round fractions.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(end / intervals);
    axis->setRange(0, end * 1.04);
}

void SetValueRange(QValueAxis* axis, Span span, bool fromZero) {
    const bool keepZero = fromZero && span.lo >= 0;
    if (!(span.hi > span.lo)) {
        const double pad = std::max(1.0, std::abs(span.lo) * 0.01);
        span.lo -= pad;
        span.hi += pad;
    } else {
        const double pad = (span.hi - span.lo) * 0.05;
        span.lo -= pad;
        span.hi += pad;
    }
    if (keepZero)
        span.lo = 0;
    axis->setRange(span.lo, span.hi);
    axis->applyNiceNumbers();
    if (keepZero && axis->min() < 0)
        axis->setMin(0);
}

void SetDataRange(QValueAxis* axis, Span span) {
    if (!(span.hi > span.lo)) {
        const double pad = std::max(1.0, std::abs(span.lo) * 0.01);
        span.lo -= pad;
        span.hi += pad;
    }
    const double room = (span.hi - span.lo) * 0.05;
    const double lo = span.lo - room;
    const double hi = span.hi + room;
    // The finest round step that gives at most seven ticks.
    const double power = std::pow(10.0, std::floor(std::log10((hi - lo) / 10)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0})
        if ((hi - lo) / (factor * power) <= 7) {
            step = factor * power;
            break;
        }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(std::ceil(lo / step) * step);
    axis->setTickInterval(step);
    axis->setRange(lo, hi);
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

namespace {

constexpr char kOffLegend[] = "offLegend";

} // namespace

void HideFromLegend(QChart* chart, QAbstractSeries* series) {
    series->setProperty(kOffLegend, true);
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

bool IsInLegend(const QAbstractSeries* series) {
    return !series->property(kOffLegend).toBool();
}

} // namespace quorvane
