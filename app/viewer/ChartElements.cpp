#include "app/viewer/ChartElements.h"

#include <QChart>
#include <QFont>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QValueAxis>

#include <cmath>

namespace quorvane {

QString DegreesCelsius() {
    return QStringLiteral("\u00B0C");
}

QString DecimalText(double value, int decimals, char separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    return text;
}

QChart* NewChart(const QString& title, char separator) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(10.5);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->setBackgroundRoundness(0);
    // Beside the plot: a legend of five columns and markers under it would either be elided
    // or take the height the axis titles need.
    chart->legend()->setAlignment(Qt::AlignRight);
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

QValueAxis* NewAxis(QChart* chart, Qt::Alignment where, const QString& title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    QFont titleFont = axis->titleFont();
    titleFont.setPointSizeF(9);
    titleFont.setBold(false);
    axis->setTitleFont(titleFont);
    QFont labelFont = axis->labelsFont();
    labelFont.setPointSizeF(8.5);
    axis->setLabelsFont(labelFont);
    axis->setLabelFormat(QStringLiteral("%.6g"));
    chart->addAxis(axis, where);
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

void SetLengthRange(QValueAxis* axis, double length, int ticks) {
    axis->setRange(0, length > 0 ? length : 1);
    axis->setTickCount(ticks);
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

void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace quorvane
