#include "charts/FitChart.h"

#include "charts/ChartElements.h"
#include "core/base/DisplayNumbers.h"

#include <QBuffer>
#include <QChart>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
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

QString Celsius(double t) {
    return QString::fromStdString(SignificantText(t, 6)) + QStringLiteral(" \u00B0C");
}

QString Id(const char* what, double t) {
    return QString::fromLatin1(what) + QLatin1Char(' ') +
           QString::fromStdString(SignificantText(t, 6));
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
    QLineSeries* series = NewLine(name, id, colour, style);
    for (const CurvePoint& p : points)
        series->append(p.rate, p.value);
    return series;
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

// The rate axis at the bottom: logarithmic, or for zero-shear data a linear axis of
// temperature with a little room at either end.
QAbstractAxis* NewRateAxis(QChart* chart, const ViscosityCurves& curves) {
    const Span span = RateSpan(curves);
    if (curves.kind != MeasurementKind::ZeroShear)
        return NewLogAxis(chart, Qt::AlignBottom, RateTitle(curves), span);
    QValueAxis* axis = NewAxis(chart, Qt::AlignBottom, RateTitle(curves));
    const double room = std::max(1.0, 0.05 * (span.hi - span.lo));
    // Ticks at round temperatures, at most eight intervals.
    double step = 10;
    for (const double s : {10.0, 20.0, 50.0, 100.0}) {
        step = s;
        if ((span.hi - span.lo + 2 * room) / s <= 8)
            break;
    }
    const double low = step * std::floor((span.lo - room) / step);
    axis->setRange(low, step * std::ceil((span.hi + room) / step));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(low);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%g"));
    return axis;
}

double AxisMin(const QAbstractAxis* axis) {
    if (const auto* log = qobject_cast<const QLogValueAxis*>(axis))
        return log->min();
    return static_cast<const QValueAxis*>(axis)->min();
}

double AxisMax(const QAbstractAxis* axis) {
    if (const auto* log = qobject_cast<const QLogValueAxis*>(axis))
        return log->max();
    return static_cast<const QValueAxis*>(axis)->max();
}

} // namespace

QChart* NewFitChart(const ViscosityCurves& curves, const QString& title, const ChartLook& look) {
    QChart* chart = NewChart(title, '.', look);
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
    QAbstractAxis* x = NewRateAxis(chart, curves);
    QLogValueAxis* y =
        NewLogAxis(chart, Qt::AlignLeft, viscosity + QStringLiteral(" (Pa.s)"), values);

    if (curves.kind == MeasurementKind::ZeroShear) {
        // One point per temperature: the measured points as one series, the fitted zero-shear
        // viscosity as one line through them.
        std::vector<CurvePoint> measured;
        for (const TemperatureCurves& t : curves.temperatures)
            measured.insert(measured.end(), t.measured.begin(), t.measured.end());
        Attach(chart,
               NewPoints(QStringLiteral("measured"), QStringLiteral("measured"),
                         SeriesColour(look, 0), measured),
               x, y);
        Attach(chart,
               NewCurve(QStringLiteral("fitted, t_ref ") + Celsius(curves.tRef),
                        QStringLiteral("master"), look.ink, Qt::SolidLine, curves.master),
               x, y);
        return chart;
    }
    for (std::size_t k = 0; k < curves.temperatures.size(); ++k) {
        const TemperatureCurves& t = curves.temperatures[k];
        // Curves without measurements (a material's own chart) name their temperature
        // themselves; an empty series on logarithmic axes would leave them without a range.
        const bool measured = !t.measured.empty();
        const int index = static_cast<int>(k);
        const QColor colour = SeriesColour(look, index);
        if (measured)
            Attach(chart,
                   NewPoints(Celsius(t.temperature), Id("measured", t.temperature), colour,
                             t.measured),
                   x, y);
        QLineSeries* fitted =
            NewCurve(Celsius(t.temperature) + (measured ? QStringLiteral(" fitted") : QString()),
                     Id("fitted", t.temperature), colour, SeriesStyle(index), t.fitted);
        Attach(chart, fitted, x, y);
        if (measured)
            HideFromLegend(chart, fitted);
    }
    if (!curves.master.empty())
        Attach(chart,
               NewCurve(QStringLiteral("master curve at ") + Celsius(curves.tRef),
                        QStringLiteral("master"), look.ink, Qt::DashLine, curves.master),
               x, y);
    return chart;
}

QChart* NewResidualChart(const ViscosityCurves& curves, const ChartLook& look) {
    QChart* chart = NewChart(QStringLiteral("Residuals"), '.', look);
    double largest = 1.0; // percent: a chart of perfect data still shows a scale
    for (const TemperatureCurves& t : curves.temperatures)
        for (const CurvePoint& p : t.residuals)
            if (std::isfinite(p.value))
                largest = std::max(largest, std::abs(p.value));
    QAbstractAxis* x = NewRateAxis(chart, curves);
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, QStringLiteral("measured / fitted - 1 (%)"));
    y->setRange(-1.1 * largest, 1.1 * largest);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%g"));

    // Mid-grey reads on either look's background.
    Attach(chart,
           NewLevel(QString(), QStringLiteral("zero"), QColor(0x80, 0x80, 0x80), Qt::SolidLine, 0.0,
                    AxisMin(x), AxisMax(x)),
           x, y);
    for (std::size_t k = 0; k < curves.temperatures.size(); ++k) {
        const TemperatureCurves& t = curves.temperatures[k];
        Attach(chart,
               NewPoints(Celsius(t.temperature), Id("residuals", t.temperature),
                         SeriesColour(look, static_cast<int>(k)), t.residuals),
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

QByteArray RenderFitPlot(const ViscosityCurves& curves, const QString& fullTitle, PlotFormat format,
                         QSize size) {
    QGraphicsScene scene;
    // Drawn off screen, with no desktop to follow: the light look, on white.
    const ChartLook look = LightChartLook();
    // A title is laid out at a cost that grows with the square of its length (60,000
    // characters took gigabytes); no more than fits the width is ever shown.
    QString title = fullTitle.left(kLongestPlotTitle);
    QChart* top = NewFitChart(curves, title, look);
    title = QFontMetricsF(top->titleFont())
                .elidedText(fullTitle.size() > title.size() ? title + QChar(0x2026) : title,
                            Qt::ElideRight, size.width() * 0.9);
    top->setTitle(title);
    QChart* bottom = NewResidualChart(curves, look);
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
