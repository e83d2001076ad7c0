#include "charts/FitChart.h"

#include "core/base/DisplayNumbers.h"

#include <QBuffer>
#include <QChart>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quorvane {

namespace {

// Colours told apart on screen and in grey print, one per temperature, repeated beyond eight.
constexpr std::array<QRgb, 8> kPalette = {0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd,
                                          0xff7f0e, 0x8c564b, 0xe377c2, 0x17becf};

QColor ColourOf(std::size_t k) {
    return QColor::fromRgb(kPalette[k % kPalette.size()]);
}

QString Celsius(double t) {
    return QString::fromStdString(SignificantText(t, 6)) + QStringLiteral(" \u00B0C");
}

QString Id(const char* what, double t) {
    return QString::fromLatin1(what) + QLatin1Char(' ') +
           QString::fromStdString(SignificantText(t, 6));
}

struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
};

QChart* NewChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(10.5);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignRight);
    QFont legendFont = chart->legend()->font();
    legendFont.setPointSizeF(8.5);
    chart->legend()->setFont(legendFont);
    return chart;
}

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

// A logarithmic axis over whole decades around the span.
QLogValueAxis* NewLogAxis(QChart* chart, Qt::Alignment where, const QString& title, Span span) {
    auto* axis = AddAxis(chart, new QLogValueAxis, where, title);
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

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QScatterSeries* NewPoints(const QString& name, const QString& id, const QColor& colour,
                          const std::vector<CurvePoint>& points) {
    auto* series = new QScatterSeries;
    series->setName(name);
    series->setObjectName(id);
    series->setColor(colour);
    series->setBorderColor(colour.darker(130));
    series->setMarkerSize(7);
    for (const CurvePoint& p : points)
        series->append(p.rate, p.value);
    return series;
}

QLineSeries* NewCurve(const QString& name, const QString& id, const QColor& colour,
                      Qt::PenStyle style, const std::vector<CurvePoint>& points) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setObjectName(id);
    QPen pen(colour);
    pen.setWidthF(2.0);
    pen.setStyle(style);
    series->setPen(pen);
    for (const CurvePoint& p : points)
        series->append(p.rate, p.value);
    return series;
}

void HideFromLegend(QChart* chart, QAbstractSeries* series) {
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

QString RateTitle(const ViscosityCurves& curves) {
    const MeasurementColumns& c = ColumnsOf(curves.kind);
    return QString::fromUtf8(c.rateLabel.data(), static_cast<int>(c.rateLabel.size())) +
           QStringLiteral(" (") +
           QString::fromUtf8(c.rateUnit.data(), static_cast<int>(c.rateUnit.size())) +
           QStringLiteral(")");
}

Span RateSpan(const ViscosityCurves& curves) {
    Span span;
    for (const TemperatureCurves& t : curves.temperatures) {
        for (const CurvePoint& p : t.measured)
            span.add(p.rate);
        for (const CurvePoint& p : t.fitted)
            span.add(p.rate);
    }
    for (const CurvePoint& p : curves.master)
        span.add(p.rate);
    return span;
}

} // namespace

QChart* NewFitChart(const ViscosityCurves& curves, const QString& title) {
    QChart* chart = NewChart(title);
    Span values;
    for (const TemperatureCurves& t : curves.temperatures) {
        for (const CurvePoint& p : t.measured)
            values.add(p.value);
        for (const CurvePoint& p : t.fitted)
            values.add(p.value);
    }
    for (const CurvePoint& p : curves.master)
        values.add(p.value);
    const MeasurementColumns& c = ColumnsOf(curves.kind);
    const QString viscosity =
        QString::fromUtf8(c.viscosityLabel.data(), static_cast<int>(c.viscosityLabel.size()));
    QLogValueAxis* x = NewLogAxis(chart, Qt::AlignBottom, RateTitle(curves), RateSpan(curves));
    QLogValueAxis* y =
        NewLogAxis(chart, Qt::AlignLeft, viscosity + QStringLiteral(" (Pa.s)"), values);

    for (std::size_t k = 0; k < curves.temperatures.size(); ++k) {
        const TemperatureCurves& t = curves.temperatures[k];
        // Curves without measurements (a material's own chart) name their temperature
        // themselves; an empty series on logarithmic axes would leave them without a range.
        const bool measured = !t.measured.empty();
        if (measured)
            Attach(chart,
                   NewPoints(Celsius(t.temperature), Id("measured", t.temperature), ColourOf(k),
                             t.measured),
                   x, y);
        QLineSeries* fitted =
            NewCurve(Celsius(t.temperature) + (measured ? QStringLiteral(" fitted") : QString()),
                     Id("fitted", t.temperature), ColourOf(k), Qt::SolidLine, t.fitted);
        Attach(chart, fitted, x, y);
        if (measured)
            HideFromLegend(chart, fitted);
    }
    if (!curves.master.empty())
        Attach(chart,
               NewCurve(QStringLiteral("master curve at ") + Celsius(curves.tRef),
                        QStringLiteral("master"), QColor(0x40, 0x40, 0x40), Qt::DashLine,
                        curves.master),
               x, y);
    return chart;
}

QChart* NewResidualChart(const ViscosityCurves& curves) {
    QChart* chart = NewChart(QStringLiteral("Residuals"));
    double largest = 1.0; // percent: a chart of perfect data still shows a scale
    for (const TemperatureCurves& t : curves.temperatures)
        for (const CurvePoint& p : t.residuals)
            if (std::isfinite(p.value))
                largest = std::max(largest, std::abs(p.value));
    const Span rates = RateSpan(curves);
    QLogValueAxis* x = NewLogAxis(chart, Qt::AlignBottom, RateTitle(curves), rates);
    auto* y =
        AddAxis(chart, new QValueAxis, Qt::AlignLeft, QStringLiteral("measured / fitted - 1 (%)"));
    y->setRange(-1.1 * largest, 1.1 * largest);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%g"));

    QLineSeries* zero = NewCurve(QString(), QStringLiteral("zero"), QColor(0x80, 0x80, 0x80),
                                 Qt::SolidLine, {{x->min(), 0.0}, {x->max(), 0.0}});
    zero->setPen(QPen(QColor(0x80, 0x80, 0x80), 1.0));
    Attach(chart, zero, x, y);
    for (std::size_t k = 0; k < curves.temperatures.size(); ++k) {
        const TemperatureCurves& t = curves.temperatures[k];
        Attach(chart,
               NewPoints(Celsius(t.temperature), Id("residuals", t.temperature), ColourOf(k),
                         t.residuals),
               x, y);
    }
    // The colours are those of the chart above, whose legend names them.
    chart->legend()->hide();
    return chart;
}

std::optional<PlotFormat> PlotFormatOf(const std::string& path) {
    const QString name = QString::fromStdString(path).toLower();
    if (name.endsWith(QStringLiteral(".svg")))
        return PlotFormat::Svg;
    if (name.endsWith(QStringLiteral(".png")))
        return PlotFormat::Png;
    return std::nullopt;
}

QByteArray RenderFitPlot(const ViscosityCurves& curves, const QString& title, PlotFormat format,
                         QSize size) {
    QGraphicsScene scene;
    QChart* top = NewFitChart(curves, title);
    QChart* bottom = NewResidualChart(curves);
    scene.addItem(top); // the scene owns the charts from here
    scene.addItem(bottom);
    const qreal width = size.width();
    const qreal topHeight = std::round(size.height() * 2.0 / 3.0);
    top->setGeometry(0, 0, width, topHeight);
    bottom->setGeometry(0, topHeight, width, size.height() - topHeight);
    top->layout()->activate();
    bottom->layout()->activate();
    // One rate axis for both: the chart whose plot reaches further on a side gets that much
    // more margin there, so that the plots share their left and right edges.
    const QRectF upper = top->plotArea();
    const QRectF lower = bottom->plotArea();
    const auto widen = [](QChart* chart, qreal left, qreal right) {
        QMargins margins = chart->margins();
        margins.setLeft(margins.left() + static_cast<int>(std::lround(std::max<qreal>(left, 0))));
        margins.setRight(margins.right() +
                         static_cast<int>(std::lround(std::max<qreal>(right, 0))));
        chart->setMargins(margins);
        chart->layout()->invalidate();
        chart->layout()->activate();
    };
    widen(top, lower.left() - upper.left(), upper.right() - lower.right());
    widen(bottom, upper.left() - lower.left(), lower.right() - upper.right());
    const QRectF area(0, 0, size.width(), size.height());
    scene.setSceneRect(area);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int imageDpi = QImage(1, 1, QImage::Format_ARGB32).logicalDpiX();
    if (format == PlotFormat::Png) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
        painter.end();
        image.save(&buffer, "PNG");
    } else {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(area);
        generator.setTitle(title);
        // Point sizes turn into the same pixel sizes as in the PNG drawing.
        generator.setResolution(imageDpi);
        QPainter painter(&generator);
        scene.render(&painter, area, area);
        painter.end();
    }
    return buffer.data();
}

} // namespace quorvane
