// The charts of a fit, built from its curves: what series they hold and that they draw into
// files an SVG or PNG reader accepts.

#include "charts/FitChart.h"
#include "charts/ChartElements.h"
#include "core/fit/MaterialFit.h"
#include "support/SyntheticMeasurements.h"
#include "tests/fit/PolystyreneZeroShear.h"

#include <QChart>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QSvgRenderer>
#include <QValueAxis>
#include <QXYSeries>

#include <gtest/gtest.h>

#include <memory>

namespace quorvane {
namespace {

FitResult CarreauYasudaFit() {
    testing::SyntheticPlan plan;
    plan.material = testing::CarreauYasudaArrheniusMelt();
    plan.temperatures = {170, 190, 210, 230};
    plan.lowestRate = 0.1;
    plan.highestRate = 1000;
    plan.scatter = 0.03;
    plan.kind = MeasurementKind::Oscillatory;
    FitOptions options;
    options.law = "carreau-yasuda";
    options.shift = "arrhenius";
    return FitMaterial(testing::Synthesize(plan), options);
}

QXYSeries* Series(QChart* chart, const QString& id) {
    for (QAbstractSeries* s : chart->series())
        if (s->objectName() == id)
            return qobject_cast<QXYSeries*>(s);
    return nullptr;
}

void ExpectPoints(QXYSeries* series, const std::vector<CurvePoint>& points, const QString& id) {
    ASSERT_NE(series, nullptr) << id.toStdString();
    ASSERT_EQ(series->count(), static_cast<int>(points.size())) << id.toStdString();
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(series->at(static_cast<int>(i)).x(), points[i].rate) << id.toStdString();
        EXPECT_EQ(series->at(static_cast<int>(i)).y(), points[i].value) << id.toStdString();
    }
}

TEST(FitChart, ViscosityChartShowsPointsAndCurvePerTemperatureAndTheMasterCurve) {
    const FitResult fit = CarreauYasudaFit();
    std::unique_ptr<QChart> chart(
        NewFitChart(fit.curves, QStringLiteral("LDPE"), LightChartLook()));
    EXPECT_EQ(chart->title(), QStringLiteral("LDPE"));
    EXPECT_EQ(chart->series().size(), 2 * 4 + 1);
    for (const TemperatureCurves& t : fit.curves.temperatures) {
        const QString temperature = QString::number(t.temperature);
        ExpectPoints(Series(chart.get(), QStringLiteral("measured ") + temperature), t.measured,
                     temperature);
        EXPECT_NE(qobject_cast<QScatterSeries*>(
                      Series(chart.get(), QStringLiteral("measured ") + temperature)),
                  nullptr);
        QXYSeries* fitted = Series(chart.get(), QStringLiteral("fitted ") + temperature);
        ExpectPoints(fitted, t.fitted, temperature);
        // One legend entry per temperature: the curve shares its points' colour.
        EXPECT_FALSE(chart->legend()->markers(fitted).front()->isVisible());
        EXPECT_EQ(fitted->color(),
                  Series(chart.get(), QStringLiteral("measured ") + temperature)->color());
    }
    QXYSeries* master = Series(chart.get(), QStringLiteral("master"));
    ExpectPoints(master, fit.curves.master, QStringLiteral("master"));
    EXPECT_EQ(master->name(), QStringLiteral("master curve at 190 \u00B0C"));

    // Log axes over whole decades holding every point and the master curve.
    const auto axes = chart->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    const auto* x = qobject_cast<QLogValueAxis*>(axes.front());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->titleText(), QStringLiteral("angular frequency (rad/s)"));
    EXPECT_LE(x->min(), fit.curves.master.front().rate);
    EXPECT_GE(x->max(), fit.curves.master.back().rate);
    EXPECT_DOUBLE_EQ(std::log10(x->min()), std::round(std::log10(x->min())));
    const auto* y = qobject_cast<QLogValueAxis*>(chart->axes(Qt::Vertical).front());
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->titleText(), QStringLiteral("complex viscosity (Pa.s)"));
    for (const TemperatureCurves& t : fit.curves.temperatures)
        for (const CurvePoint& p : t.measured) {
            EXPECT_LE(y->min(), p.value);
            EXPECT_GE(y->max(), p.value);
        }
}

TEST(FitChart, ResidualChartHoldsEveryResidualAboutZero) {
    const FitResult fit = CarreauYasudaFit();
    std::unique_ptr<QChart> chart(NewResidualChart(fit.curves, LightChartLook()));
    EXPECT_EQ(chart->series().size(), 4 + 1); // and the zero line
    double largest = 0;
    for (const TemperatureCurves& t : fit.curves.temperatures) {
        const QString id = QStringLiteral("residuals ") + QString::number(t.temperature);
        ExpectPoints(Series(chart.get(), id), t.residuals, id);
        for (const CurvePoint& p : t.residuals)
            largest = std::max(largest, std::abs(p.value));
    }
    const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).front());
    ASSERT_NE(y, nullptr);
    EXPECT_LE(y->min(), -largest);
    EXPECT_GE(y->max(), largest);
    EXPECT_LT(y->max(), 3 * largest);
}

// The charts of a fit take the look they are given, as every chart does: on a dark desktop a
// dark chart, each temperature in the dark look's colours and the master curve in its ink.
// Zero-shear viscosities have no rate: both charts stand on a linear axis of temperature with
// ticks at round values, the measured points as one series and the fitted eta0(T) as a line.
TEST(FitChart, ZeroShearChartsStandOnALinearTemperatureAxis) {
    FitOptions options;
    options.law = "cross";
    options.shift = "wlf";
    options.held = {{"n", 0.252}, {"tau_star", 30800}};
    const FitResult fit =
        FitMaterial(ParseMeasurements(testing::kPolystyreneZeroShearCsv, "ps.csv"), options);
    std::vector<CurvePoint> measured;
    for (const TemperatureCurves& t : fit.curves.temperatures)
        measured.push_back(t.measured.front());

    std::unique_ptr<QChart> chart(NewFitChart(fit.curves, QStringLiteral("PS"), LightChartLook()));
    EXPECT_EQ(chart->series().size(), 2);
    ExpectPoints(Series(chart.get(), QStringLiteral("measured")), measured,
                 QStringLiteral("measured"));
    ExpectPoints(Series(chart.get(), QStringLiteral("master")), fit.curves.master,
                 QStringLiteral("master"));
    std::unique_ptr<QChart> residuals(NewResidualChart(fit.curves, LightChartLook()));
    for (QChart* c : {chart.get(), residuals.get()}) {
        const auto* x = qobject_cast<QValueAxis*>(c->axes(Qt::Horizontal).front());
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->titleText(), QStringLiteral("temperature (degC)"));
        // 102 to 193.6 degC with room either side, in steps of 20 K.
        EXPECT_EQ(x->min(), 80);
        EXPECT_EQ(x->max(), 200);
        EXPECT_EQ(x->tickInterval(), 20);
    }
    const auto* y = qobject_cast<QLogValueAxis*>(chart->axes(Qt::Vertical).front());
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->titleText(), QStringLiteral("zero-shear viscosity (Pa.s)"));
    EXPECT_LE(y->min(), 7585.77575);
    EXPECT_GE(y->max(), 537032000000.0);
}

TEST(FitChart, ChartsTakeTheLookTheyAreGiven) {
    const FitResult fit = CarreauYasudaFit();
    for (const ChartLook& look : {LightChartLook(), DarkChartLook()}) {
        std::unique_ptr<QChart> chart(NewFitChart(fit.curves, QStringLiteral("LDPE"), look));
        std::unique_ptr<QChart> residuals(NewResidualChart(fit.curves, look));
        const QChart::ChartTheme theme =
            look.dark ? QChart::ChartThemeDark : QChart::ChartThemeLight;
        EXPECT_EQ(chart->theme(), theme);
        EXPECT_EQ(residuals->theme(), theme);
        // The title is written light on dark, dark on light.
        EXPECT_EQ(chart->titleBrush().color().lightness() > 128, look.dark);
        for (std::size_t k = 0; k < fit.curves.temperatures.size(); ++k) {
            const QString temperature = QString::number(fit.curves.temperatures[k].temperature);
            const QColor colour = SeriesColour(look, static_cast<int>(k));
            EXPECT_EQ(Series(chart.get(), QStringLiteral("measured ") + temperature)->color(),
                      colour);
            EXPECT_EQ(Series(residuals.get(), QStringLiteral("residuals ") + temperature)->color(),
                      colour);
        }
        EXPECT_EQ(Series(chart.get(), QStringLiteral("master"))->color(), look.ink);
    }
}

TEST(FitChart, DrawsFilesThatImageReadersAccept) {
    const FitResult fit = CarreauYasudaFit();
    const QByteArray png = RenderFitPlot(fit.curves, QStringLiteral("LDPE"), PlotFormat::Png);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.size(), kPlotSize);
    // Drawn off screen in the light look: the first temperature's colour of that look on a
    // light background; the charts are not blank.
    const QRgb first = SeriesColour(LightChartLook(), 0).rgb();
    int drawn = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            drawn += image.pixel(column, row) == first;
    EXPECT_GT(drawn, 500);
    EXPECT_GT(QColor(image.pixel(5, 5)).lightness(), 200);

    const QByteArray svg = RenderFitPlot(fit.curves, QStringLiteral("LDPE"), PlotFormat::Svg);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), kPlotSize));
    EXPECT_TRUE(svg.contains("angular frequency (rad/s)"));
    EXPECT_TRUE(svg.contains("<title>LDPE</title>"));
}

// A material named with 60,000 characters took 3.5 GB to draw: its title was laid out whole.
TEST(FitChart, MendedALongTitleIsCutToTheWidthOfThePlot) {
    const FitResult fit = CarreauYasudaFit();
    QString name;
    for (int k = 0; k < 12000; ++k)
        name += QStringLiteral("melt ");
    const QByteArray plain = RenderFitPlot(fit.curves, QStringLiteral("LDPE"), PlotFormat::Svg);
    const QByteArray svg = RenderFitPlot(fit.curves, name, PlotFormat::Svg);
    EXPECT_LT(svg.size(), plain.size() + 2 * kLongestPlotTitle * 4);
    EXPECT_TRUE(svg.contains("melt melt"));
    EXPECT_TRUE(svg.contains("\xe2\x80\xa6")) << "the cut is shown by an ellipsis";
    // A title that fits is shown whole.
    EXPECT_FALSE(plain.contains("\xe2\x80\xa6"));
}

TEST(FitChart, PlotFormatComesFromTheExtension) {
    const struct {
        const char* name;
        std::optional<PlotFormat> format;
    } cases[] = {
        {"fit.svg", PlotFormat::Svg},
        {"out/FIT.PNG", PlotFormat::Png},
        {"fit.png.svg", PlotFormat::Svg},
        {"fit.jpg", std::nullopt},
        {"svg", std::nullopt},
        {"fit.svgz", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlotFormatOf(c.name), c.format) << c.name;
}

} // namespace
} // namespace quorvane
