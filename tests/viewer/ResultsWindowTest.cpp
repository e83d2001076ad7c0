// The results window on the offscreen platform: what its charts and summary show, how it fits
// small screens, its themes, reading values off the charts, and its exports.

#include "app/viewer/ResultsWindow.h"
#include "app/viewer/SummaryTable.h"
#include "charts/ChartElements.h"
#include "charts/ChartGrid.h"
#include "charts/ResultChartView.h"
#include "core/base/NumberText.h"
#include "tests/viewer/RunFiles.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include <memory>

using quorvane::ResultsWindow;
using quorvane::testing::WriteRun;
using Plot = quorvane::ResultsWindow::Plot;
using quorvane::Field;

namespace {

constexpr Plot kPlots[] = {Plot::OutletTemperature, Plot::OutletVelocity, Plot::HeightTemperature,
                           Plot::HeightVelocity, Plot::HeightPressure};

QXYSeries* Series(QChart* chart, const QString& id) {
    for (QAbstractSeries* s : chart->series())
        if (s->objectName() == id)
            return qobject_cast<QXYSeries*>(s);
    return nullptr;
}

QValueAxis* Axis(QChart* chart, Qt::Orientation orientation) {
    const auto axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

QString AxisTitle(QChart* chart, Qt::Orientation orientation) {
    QValueAxis* axis = Axis(chart, orientation);
    return axis ? axis->titleText() : QString();
}

// The value the summary shows for the quantity that starts with `quantity`.
QString SummaryValue(const ResultsWindow& window, const QString& quantity) {
    quorvane::SummaryTable* table = window.summary();
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text().startsWith(quantity))
            return table->item(r, 1)->text();
    return QStringLiteral("<no row %1>").arg(quantity);
}

// The colour a chart's background is painted in: its theme paints a gradient.
QColor BackgroundColour(const QChart* chart) {
    const QBrush brush = chart->backgroundBrush();
    if (brush.gradient() != nullptr && !brush.gradient()->stops().isEmpty())
        return brush.gradient()->stops().first().second;
    return brush.color();
}

int ColourDistance(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

QPalette DarkPalette() {
    // Built from a dark button and window colour: white text, dark fields.
    return QPalette(QColor(60, 63, 65), QColor(43, 43, 43));
}

struct WindowDeleter {
    void operator()(ResultsWindow* w) const { delete w; }
};
using WindowPtr = std::unique_ptr<ResultsWindow, WindowDeleter>;

// The application palette for the life of a test, and back.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private:
    WindowPtr openRun(const QString& name, char separator = '.',
                      std::initializer_list<quorvane::testing::FieldChange> changes = {}) {
        const QString path = dir_.filePath(name);
        if (!WriteRun(path, separator, changes))
            return nullptr;
        QString error;
        WindowPtr window(ResultsWindow::open(path, nullptr, &error));
        if (!window)
            qWarning("%s", qPrintable(error));
        return window;
    }
    static bool shown(ResultsWindow* window, QSize size = {1240, 900}) {
        window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void seriesCoverEveryNodeAndStation_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("divisions");
        QTest::newRow("defaults") << '.' << 20 << 50;
        QTest::newRow("comma, coarse grid") << ',' << 2 << 7;
        QTest::newRow("odd layers") << '.' << 5 << 12;
    }
    void seriesCoverEveryNodeAndStation() {
        QFETCH(char, separator);
        QFETCH(int, layers);
        QFETCH(int, divisions);
        WindowPtr window =
            openRun(QStringLiteral("run_%1_%2.txt").arg(layers).arg(divisions), separator,
                    {{Field::LayerCount, std::to_string(layers)},
                     {Field::HeightDivisionCount, std::to_string(divisions)}});
        QVERIFY(window);
        QVERIFY(window->windowTitle().contains(
            QStringLiteral("run_%1_%2.txt").arg(layers).arg(divisions)));
        QVERIFY(shown(window.get()));

        const int nodes = layers + 1;
        const int stations = divisions + 1;
        const double opening = window->contents().inputs.SlitOpening;
        QCOMPARE(window->contents().decimalSeparator, separator);

        for (const auto& [plot, id] : {std::pair{Plot::OutletTemperature, "outletTemperature"},
                                       std::pair{Plot::OutletVelocity, "outletVelocity"}}) {
            QXYSeries* series = Series(window->chart(plot), QLatin1String(id));
            QVERIFY2(series, id);
            QCOMPARE(series->count(), nodes);
            // Node 1 on wall 1 at y = 0, the last node on wall 2 at y = opening.
            QCOMPARE(series->at(0).x(), 0.0);
            QVERIFY(qAbs(series->at(nodes - 1).x() - opening) < 1e-12);
            QVERIFY(qAbs(series->at(1).x() - opening / layers) < 1e-12);
        }
        for (int col = 0; col < 5; ++col) {
            for (const auto& [plot, id] :
                 {std::pair{Plot::HeightTemperature, QStringLiteral("heightTemperature%1")},
                  std::pair{Plot::HeightVelocity, QStringLiteral("heightVelocity%1")}}) {
                QXYSeries* series = Series(window->chart(plot), id.arg(col));
                QVERIFY(series);
                QCOMPARE(series->count(), stations);
                QCOMPARE(series->at(stations - 1).x(), window->contents().inputs.SlitHeight);
            }
        }
        QXYSeries* pressure = Series(window->chart(Plot::HeightPressure), "heightPressure");
        QVERIFY(pressure);
        QCOMPARE(pressure->count(), stations);
        QCOMPARE(pressure->at(stations - 1).y(), 0.0); // referred to the outlet
        QCOMPARE(pressure->at(0).y(), window->contents().stations.front().pressure);

        // The outlet velocity series carries the exit rows themselves, node by node.
        QXYSeries* velocity = Series(window->chart(Plot::OutletVelocity), "outletVelocity");
        for (int n = 0; n < nodes; ++n)
            QCOMPARE(velocity->at(n).y(), window->contents().exitRows[n].velocity);
    }

    void wallsAndAverageAreMarked() {
        WindowPtr window = openRun(QStringLiteral("marked.txt"));
        QVERIFY(window);
        QChart* outlet = window->chart(Plot::OutletTemperature);

        struct Level {
            const char* id;
            double value;
            const char* legend;
        };
        const Level levels[] = {
            {"wall1Temperature", 290.0, "Wall 1 290.0"},
            {"wall2Temperature", 280.0, "Wall 2 280.0"},
            {"averageTemperature", window->contents().averageTemperature, "Flow average 286.0"}};
        for (const Level& level : levels) {
            QXYSeries* series = Series(outlet, QLatin1String(level.id));
            QVERIFY2(series, level.id);
            QVERIFY2(series->name().startsWith(QLatin1String(level.legend)),
                     qPrintable(series->name()));
            QCOMPARE(series->count(), 2);
            QCOMPARE(series->at(0).y(), level.value);
            QCOMPARE(series->at(1).y(), level.value);
        }
        // The profile columns are named after their heading and where they are across the gap.
        QCOMPARE(Series(window->chart(Plot::HeightTemperature), "heightTemperature0")->name(),
                 QStringLiteral("T0 wall 1"));
        QCOMPARE(Series(window->chart(Plot::HeightTemperature), "heightTemperature2")->name(),
                 QStringLiteral("T50 y=0.16 cm"));
        QCOMPARE(Series(window->chart(Plot::HeightVelocity), "heightVelocity1")->name(),
                 QStringLiteral("V25 y=0.08 cm"));
        QCOMPARE(Series(window->chart(Plot::HeightVelocity), "heightVelocity4")->name(),
                 QStringLiteral("V100 wall 2"));
        QXYSeries* marker = Series(window->chart(Plot::HeightTemperature), "averageOutlet");
        QVERIFY(marker);
        QCOMPARE(marker->count(), 1);
        QCOMPARE(marker->at(0), QPointF(50.0, window->contents().averageTemperature));

        // Axes are titled in the file's units.
        const QString degC = QStringLiteral("\u00B0C");
        QVERIFY(AxisTitle(outlet, Qt::Horizontal).contains(QLatin1String("(cm)")));
        QVERIFY(AxisTitle(outlet, Qt::Vertical).contains(degC));
        QVERIFY(AxisTitle(window->chart(Plot::OutletVelocity), Qt::Vertical).contains("(cm/s)"));
        QVERIFY(AxisTitle(window->chart(Plot::HeightTemperature), Qt::Horizontal).contains("(cm)"));
        QVERIFY(AxisTitle(window->chart(Plot::HeightVelocity), Qt::Vertical).contains("(cm/s)"));
        QVERIFY(AxisTitle(window->chart(Plot::HeightPressure), Qt::Vertical).contains("(kgf/cm2)"));

        // Every value drawn lies inside its axis range.
        for (Plot plot : kPlots) {
            QChart* chart = window->chart(plot);
            QValueAxis* x = Axis(chart, Qt::Horizontal);
            QValueAxis* y = Axis(chart, Qt::Vertical);
            for (QAbstractSeries* s : chart->series())
                for (const QPointF& p : qobject_cast<QXYSeries*>(s)->points()) {
                    QVERIFY(p.x() >= x->min() && p.x() <= x->max());
                    QVERIFY(p.y() >= y->min() && p.y() <= y->max());
                }
        }
    }

    // Across the gap the charts measure where the geometry's file does: a tube from its axis
    // over its radius, an annulus from its inner wall over Ro - Ri, a taper over its outlet's
    // opening; the axis, the columns' legends and the walls' marks say so. Down the flow they
    // run over the geometry's length.
    void gapAxisFollowsTheGeometry_data() {
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("length");
        QTest::addColumn<QStringList>("columns"); // T0, T25, T100
        QTest::addColumn<QStringList>("walls");   // the marks' object names
        QTest::addColumn<QString>("hottest");     // the summary's row of the hottest place
        QTest::newRow("slit") << "slit"
                              << "Position across the gap y (cm)" << 0.32 << 50.0
                              << QStringList{"T0 wall 1", "T25 y=0.08 cm", "T100 wall 2"}
                              << QStringList{"wall1Temperature", "wall2Temperature"}
                              << "at distance from wall 1 (cm)";
        QTest::newRow("tapered slit")
            << "tapered-slit"
            << "Position across the gap at the outlet y (cm)" << 0.24 << 50.0
            << QStringList{"T0 wall 1", "T25 y=0.06 cm", "T100 wall 2"}
            << QStringList{"wall1Temperature", "wall2Temperature"}
            << "at distance from wall 1 (cm)";
        QTest::newRow("tube") << "tube"
                              << "Radius from the axis r (cm)" << 0.8 << 30.0
                              << QStringList{"T0 axis", "T25 r=0.2 cm", "T100 wall"}
                              << QStringList{"wall2Temperature"} << "at radius from the axis (cm)";
        QTest::newRow("annulus") << "annulus"
                                 << "Distance from the inner wall y (cm)" << 0.4 << 30.0
                                 << QStringList{"T0 wall 1 (inner)", "T25 y=0.1 cm",
                                                "T100 wall 2 (outer)"}
                                 << QStringList{"wall1Temperature", "wall2Temperature"}
                                 << "at distance from the inner wall (cm)";
    }
    void gapAxisFollowsTheGeometry() {
        QFETCH(QString, geometry);
        QFETCH(QString, axis);
        QFETCH(double, gap);
        QFETCH(double, length);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, walls);
        QFETCH(QString, hottest);
        WindowPtr window = openRun(geometry + QStringLiteral(".txt"), '.',
                                   {{Field::Geometry, geometry.toStdString()},
                                    {Field::SlitOpeningOutlet, "0.24"},
                                    {Field::Radius, "0.8"},
                                    {Field::InnerRadius, "1.2"},
                                    {Field::OuterRadius, "1.6"},
                                    {Field::Length, "30"},
                                    {Field::WallTemperature, "275"}});
        QVERIFY(window);
        for (Plot plot : {Plot::OutletTemperature, Plot::OutletVelocity}) {
            QChart* chart = window->chart(plot);
            QCOMPARE(AxisTitle(chart, Qt::Horizontal), axis);
            QXYSeries* profile = Series(chart, plot == Plot::OutletTemperature ? "outletTemperature"
                                                                               : "outletVelocity");
            QVERIFY(profile);
            QCOMPARE(profile->at(0).x(), 0.0);
            QVERIFY(qAbs(profile->at(profile->count() - 1).x() - gap) < 1e-12);
            QVERIFY(Axis(chart, Qt::Horizontal)->max() >= gap);
        }
        QChart* height = window->chart(Plot::HeightTemperature);
        QCOMPARE(AxisTitle(height, Qt::Horizontal),
                 QStringLiteral("Height below the inlet Z (cm)"));
        QXYSeries* first = Series(height, "heightTemperature0");
        QVERIFY(first);
        QCOMPARE(first->at(first->count() - 1).x(), length);
        QCOMPARE(first->name(), columns[0]);
        QCOMPARE(Series(height, "heightTemperature1")->name(), columns[1]);
        QCOMPARE(Series(height, "heightTemperature4")->name(), columns[2]);
        // The walls marked are the geometry's; a tube's one wall at its own temperature.
        QChart* outlet = window->chart(Plot::OutletTemperature);
        QStringList marked;
        for (QAbstractSeries* s : outlet->series())
            if (s->objectName().startsWith(QLatin1String("wall")))
                marked << s->objectName();
        QCOMPARE(marked, walls);
        if (geometry == QLatin1String("tube"))
            QVERIFY2(Series(outlet, "wall2Temperature")->name().startsWith("Wall 275.0"),
                     qPrintable(Series(outlet, "wall2Temperature")->name()));
        // The summary measures the hottest point's place as the charts do.
        QStringList places;
        quorvane::SummaryTable* table = window->summary();
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text().trimmed().startsWith(QLatin1String("at ")))
                places << table->item(r, 0)->text().trimmed();
        QCOMPARE(places, (QStringList{QStringLiteral("at height below the inlet (cm)"), hottest}));
    }

    // The marker of the flow-averaged temperature sits at the outlet, the end of the height
    // axis; it used to be cut in half by the edge of the plot.
    void averageMarkerAtTheOutletIsDrawnWhole() {
        WindowPtr window = openRun(QStringLiteral("whole.txt"));
        QVERIFY(window);
        QVERIFY(shown(window.get()));
        QChart* chart = window->chart(Plot::HeightTemperature);
        auto* marker = qobject_cast<QScatterSeries*>(Series(chart, "averageOutlet"));
        QVERIFY(marker);
        const QPointF centre = chart->mapToPosition(marker->at(0), marker);
        const qreal half = marker->markerSize() / 2;
        const QRectF drawn(centre - QPointF(half, half), QSizeF(2 * half, 2 * half));
        QVERIFY2(chart->plotArea().contains(drawn),
                 qPrintable(QStringLiteral("marker %1,%2 %3x%4 outside the plot %5,%6 %7x%8")
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(chart->plotArea().x())
                                .arg(chart->plotArea().y())
                                .arg(chart->plotArea().width())
                                .arg(chart->plotArea().height())));
        // The ticks still fall on round fifths of the height.
        QValueAxis* x = Axis(chart, Qt::Horizontal);
        QCOMPARE(x->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(x->tickInterval(), 10.0);
        QCOMPARE(x->tickAnchor(), 0.0);
    }

    // Legend markers used to be plain squares of colour: "Outlet" and "Flow average" looked
    // alike and dashed lines could not be told from solid ones. Coinciding lines (a small grid
    // shows one node in two columns) hid each other.
    void legendMarkersShowDistinctLineStyles_data() {
        QTest::addColumn<QString>("layers");
        QTest::newRow("default grid") << "20";
        QTest::newRow("two layers: nodes repeat") << "2";
    }
    void legendMarkersShowDistinctLineStyles() {
        QFETCH(QString, layers);
        WindowPtr window = openRun(QStringLiteral("legend_%1.txt").arg(layers), '.',
                                   {{Field::LayerCount, layers.toStdString()}});
        QVERIFY(window);
        for (Plot plot : kPlots) {
            QChart* chart = window->chart(plot);
            QCOMPARE(chart->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
            QList<QLineSeries*> lines;
            for (QAbstractSeries* s : chart->series())
                if (auto* line = qobject_cast<QLineSeries*>(s))
                    lines.append(line);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                for (qsizetype j = i + 1; j < lines.size(); ++j) {
                    const QPen a = lines[i]->pen();
                    const QPen b = lines[j]->pen();
                    const QString pair =
                        lines[i]->name() + QStringLiteral(" / ") + lines[j]->name();
                    QVERIFY2(ColourDistance(a.color(), b.color()) >= 80, qPrintable(pair));
                    QVERIFY2(a.style() != b.style(), qPrintable(pair));
                    // Where two lines coincide, the one on top is dashed so the other shows.
                    if (lines[i]->points() == lines[j]->points())
                        QVERIFY2(b.style() != Qt::SolidLine, qPrintable(pair));
                }
            }
        }
    }

    void chartsFollowTheDesktopTheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void chartsFollowTheDesktopTheme() {
        QFETCH(bool, dark);
        const PaletteScope theme(dark ? DarkPalette() : QApplication::style()->standardPalette());
        WindowPtr window = openRun(QStringLiteral("theme.txt"));
        QVERIFY(window);
        for (Plot plot : kPlots) {
            QChart* chart = window->chart(plot);
            QCOMPARE(chart->theme(), dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
            const QColor background = BackgroundColour(chart);
            QCOMPARE(background.lightness() < 128, dark);
            for (QAbstractSeries* s : chart->series()) {
                const auto* xy = qobject_cast<QXYSeries*>(s);
                const QColor colour =
                    qobject_cast<const QScatterSeries*>(xy) ? xy->color() : xy->pen().color();
                QVERIFY2(qAbs(colour.lightness() - background.lightness()) >= 70,
                         qPrintable(xy->name() + QLatin1Char(' ') + colour.name() +
                                    QStringLiteral(" on ") + background.name()));
            }
        }
        // Switching the theme while the window is open redraws the charts in the new one. A
        // running program tells its windows of the new palette; no event loop runs here.
        QApplication::setPalette(dark ? QApplication::style()->standardPalette() : DarkPalette());
        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window.get(), &change);
        QCOMPARE(window->chart(Plot::OutletTemperature)->theme(),
                 dark ? QChart::ChartThemeLight : QChart::ChartThemeDark);
    }

    // A file the program itself writes for a slit 1e308 cm wide and 1e300 cm high used to make
    // the window print 300-digit numbers and grow far wider than any screen.
    void hugeValuesAreWrittenCompactly() {
        WindowPtr window = openRun(QStringLiteral("huge.txt"), '.',
                                   {{Field::SlitWidth, "1e308"}, {Field::SlitHeight, "1e300"}});
        QVERIFY(window);
        QCOMPARE(SummaryValue(*window, QStringLiteral("Slit Width")), QStringLiteral("1E308"));
        QCOMPARE(SummaryValue(*window, QStringLiteral("Slit Height")), QStringLiteral("1E300"));
        QCOMPARE(SummaryValue(*window, QStringLiteral("Slit Opening")), QStringLiteral("0.32"));
        // The derived results of such a slit too.
        QTRY_VERIFY(!window->derivingResults());
        for (int r = 0; r < window->summary()->rowCount(); ++r)
            QVERIFY2(window->summary()->item(r, 1)->text().size() <= 12,
                     qPrintable(window->summary()->item(r, 1)->text()));
        for (Plot plot : kPlots)
            for (QAbstractSeries* s : window->chart(plot)->series())
                QVERIFY2(s->name().size() <= 32, qPrintable(s->name()));
        QVERIFY(shown(window.get(), {1300, 700}));
        QVERIFY2(window->minimumSizeHint().width() <= 1300,
                 qPrintable(QString::number(window->minimumSizeHint().width())));
        QCOMPARE(window->width(), 1300);
    }

    void compactNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 286.04 << 1 << '.' << "286.0";
        QTest::newRow("comma") << 0.126 << 2 << ',' << "0,13";
        QTest::newRow("negative") << -18.58 << 3 << '.' << "-18.580";
        QTest::newRow("zero") << 0.0 << 1 << '.' << "0.0";
        QTest::newRow("huge") << 1.2346e300 << 1 << '.' << "1.235E+300";
        QTest::newRow("huge, comma") << 2e7 << 1 << ',' << "2,000E+07";
        QTest::newRow("tiny, would print as zero") << 3e-9 << 2 << '.' << "3.000E-09";
        QTest::newRow("small but shown") << 0.006 << 2 << '.' << "0.01";
    }
    void compactNumbers() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(char, separator);
        QFETCH(QString, text);
        QCOMPARE(quorvane::CompactNumber(value, decimals, separator), text);
    }

    // The window used to need 807 x 770 pixels at least: on a 1366 x 768 screen its buttons
    // were off the screen, and at 150 % scaling (933 x 667 logical pixels on 1400 x 1000) the
    // flow-averaged temperature could not be reached.
    void windowFitsSmallScreensWithTheSummaryInView_data() {
        QTest::addColumn<QSize>("available");
        // Less the title bar and a panel: what a window can have.
        QTest::newRow("1366x768 at 100 %") << QSize(1366, 700);
        QTest::newRow("1400x1000 at 150 %") << QSize(933, 600);
    }
    void windowFitsSmallScreensWithTheSummaryInView() {
        QFETCH(QSize, available);
        WindowPtr window = openRun(QStringLiteral("small.txt"));
        QVERIFY(window);
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(least.width() <= available.width() && least.height() <= available.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        QVERIFY(shown(window.get(), available));
        QCOMPARE(window->size(), available);

        // The flow-averaged temperature is in view: in the headline and the summary's first row.
        auto* headline = window->findChild<QLabel*>(QStringLiteral("headline"));
        QVERIFY(headline);
        QVERIFY(headline->text().contains(QStringLiteral("286.0")));
        QVERIFY(headline->isVisible());
        QVERIFY(window->rect().contains(
            QRect(headline->mapTo(window.get(), QPoint(0, 0)), headline->size())));
        quorvane::SummaryTable* summary = window->summary();
        QVERIFY(summary->item(0, 0)->text().startsWith(QStringLiteral("Flow-averaged")));
        QVERIFY(summary->viewport()->rect().contains(summary->visualItemRect(summary->item(0, 1))));

        // The charts keep a readable size and scroll instead of shrinking.
        quorvane::ChartGrid* grid = window->charts();
        for (quorvane::ResultChartView* view : grid->views()) {
            QVERIFY(view->width() >= view->minimumWidth());
            QVERIFY(view->height() >= view->minimumHeight());
        }
        QVERIFY(grid->verticalScrollBar()->maximum() > 0);
        QVERIFY(grid->columns() >= 1 && grid->columns() <= 2);
    }

    void chartsReflowToTheWidth() {
        WindowPtr window = openRun(QStringLiteral("reflow.txt"));
        QVERIFY(window);
        quorvane::ChartGrid* grid = window->charts();
        int widest = 0;
        for (quorvane::ResultChartView* view : grid->views())
            widest = std::max(widest, view->minimumWidth());
        grid->arrangeFor(widest + 20);
        QCOMPARE(grid->columns(), 1);
        grid->arrangeFor(2 * widest + 20);
        QCOMPARE(grid->columns(), 2);
        grid->arrangeFor(10 * widest);
        QCOMPARE(grid->columns(), quorvane::ChartGrid::kMaxColumns);
    }

    void hoverShowsTheValueOfTheNearestPoint() {
        WindowPtr window = openRun(QStringLiteral("hover.txt"));
        QVERIFY(window);
        QVERIFY(shown(window.get()));
        quorvane::ResultChartView* view = window->charts()->views().at(int(Plot::HeightPressure));
        QChart* chart = view->chart();
        QXYSeries* pressure = Series(chart, "heightPressure");
        const QPointF point = pressure->at(10);
        const QPoint where =
            view->mapFromScene(chart->mapToScene(chart->mapToPosition(point, pressure)));
        // The file's own texts of the point (the shortest that read back as the numbers read).
        const QString expected =
            QStringLiteral("Pressure\nHeight below the inlet Z (cm): %1\nPressure (kgf/cm2): %2")
                .arg(QString::fromStdString(quorvane::FormatShortest(point.x(), '.')),
                     QString::fromStdString(quorvane::FormatShortest(point.y(), '.')));
        QCOMPARE(view->pointTextAt(where + QPoint(3, -2)), expected);
        QCOMPARE(view->pointTextAt(QPoint(2, 2)), QString()); // outside the plot

        QMouseEvent move(QEvent::MouseMove, QPointF(where + QPoint(1, 1)),
                         QPointF(view->viewport()->mapToGlobal(where + QPoint(1, 1))), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QTRY_COMPARE(window->statusBar()->currentMessage(),
                     QString(expected).replace(QLatin1Char('\n'), QStringLiteral("   ")));
    }

    void zoomIntoARectangleAndBack() {
        WindowPtr window = openRun(QStringLiteral("zoom.txt"));
        QVERIFY(window);
        QVERIFY(shown(window.get()));
        quorvane::ResultChartView* view =
            window->charts()->views().at(int(Plot::HeightTemperature));
        QValueAxis* x = Axis(view->chart(), Qt::Horizontal);
        const qreal min = x->min();
        const qreal max = x->max();

        // A rectangle dragged with the left button over the middle of the plot.
        const QRectF plot = view->chart()->plotArea();
        const QPoint from = view->mapFromScene(view->chart()->mapToScene(
            plot.topLeft() + QPointF(plot.width() * 0.3, plot.height() * 0.3)));
        const QPoint to = view->mapFromScene(view->chart()->mapToScene(
            plot.topLeft() + QPointF(plot.width() * 0.6, plot.height() * 0.6)));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QVERIFY(view->isZoomed());
        QVERIFY2(x->max() - x->min() < 0.5 * (max - min),
                 qPrintable(QStringLiteral("%1..%2").arg(x->min()).arg(x->max())));

        // A right click does not zoom out (it opens the menu); a double-click goes back.
        const qreal zoomedMin = x->min();
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, from);
        QCOMPARE(x->min(), zoomedMin);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, from);
        QVERIFY(!view->isZoomed());
        QCOMPARE(x->min(), min);
        QCOMPARE(x->max(), max);

        // View > Reset Zoom resets every chart.
        for (quorvane::ResultChartView* v : window->charts()->views())
            v->chart()->zoom(2.0);
        window->resetZoom();
        for (quorvane::ResultChartView* v : window->charts()->views())
            QVERIFY(!v->isZoomed());
    }

    void summaryIsCopiedAsTabSeparatedLines() {
        WindowPtr window = openRun(QStringLiteral("copy.txt"), ',');
        QVERIFY(window);
        QTRY_VERIFY(!window->derivingResults());
        quorvane::SummaryTable* summary = window->summary();
        // The file's two values, the twenty-eight derived results (the inlet pressure once, in the
        // units chosen), the seventeen inputs.
        QCOMPARE(summary->rowCount(), 2 + 28 + 17);
        const QStringList lines = summary->text(true).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 47);
        QCOMPARE(lines.at(0), QStringLiteral("Flow-averaged outlet temperature (\u00B0C)\t286,0"));
        QVERIFY2(lines.at(2).startsWith(
                     QStringLiteral("Inlet pressure (pressure drop) (kgf/cm2)\t113,")),
                 qPrintable(lines.at(2)));
        QCOMPARE(lines.at(30), QStringLiteral("Slit Width (cm)\t138,16"));
        QCOMPARE(lines.at(34), QStringLiteral("Number of Layers\t20"));
        QCOMPARE(lines.at(40), QStringLiteral("Shift Factor Para. (BB)\t-18,580"));
        QCOMPARE(lines.at(44), QStringLiteral("Wall Temperature - 1 (\u00B0C)\t290,0"));

        summary->selectRow(30);
        QTest::keyClick(summary, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Slit Width (cm)\t138,16\n"));
    }

    void unreadableFilesGiveTheReasonAndNoWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString full = dir_.filePath(QStringLiteral("source.txt"));
        QVERIFY(WriteRun(full));
        const QByteArray finished = quorvane::testing::ReadBytes(full);
        qsizetype headEnd = 0;
        for (int i = 0; i < 21; ++i)
            headEnd = int(finished.indexOf('\n', headEnd)) + 1;
        QTest::newRow("head only") << finished.left(headEnd)
                                   << "The file holds only the input echo: the run did not finish.";
        QTest::newRow("truncated") << finished.left(finished.size() / 2) << "cut short";
        QTest::newRow("unrelated") << QByteArray("x = 1\r\ny = 2\r\n") << "not a result file";
    }
    void unreadableFilesGiveTheReasonAndNoWindow() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = dir_.filePath(QStringLiteral("broken.txt"));
        QVERIFY(quorvane::testing::Overwrite(path, bytes));
        QString error;
        QVERIFY(!ResultsWindow::open(path, nullptr, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!ResultsWindow::open(dir_.filePath("absent.txt"), nullptr, &error));
        QVERIFY2(error.contains("does not exist"), qPrintable(error));
    }

    void pngIsExportedAtTheChosenScale_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("default, twice the screen") << ResultsWindow::kDefaultPngScale;
        QTest::newRow("as on the screen") << 1.0;
        QTest::newRow("three times") << 3.0;
    }
    void pngIsExportedAtTheChosenScale() {
        QFETCH(qreal, scale);
        WindowPtr window = openRun(QStringLiteral("png.txt"));
        QVERIFY(window);
        QVERIFY(shown(window.get()));
        const QString png = dir_.filePath(QStringLiteral("charts.png"));
        QString error;
        QVERIFY2(window->exportPng(png, &error, scale), qPrintable(error));
        const QImage image(png);
        const QSize canvas = window->charts()->canvas()->size();
        QCOMPARE(image.size(), canvas * scale);
        // Drawn, not blank: the charts' backgrounds, lines and texts cover the canvas, and
        // the curves add colours no background has.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() >= 50, qPrintable(QString::number(colours.size())));
    }

    // The caller may export before showing the window: it is laid out all the same.
    void exportFromAWindowNeverShown() {
        WindowPtr window = openRun(QStringLiteral("hidden.txt"));
        QVERIFY(window);
        const QString png = dir_.filePath(QStringLiteral("hidden.png"));
        const QString svg = dir_.filePath(QStringLiteral("hidden.svg"));
        QString error;
        QVERIFY2(window->exportPng(png, &error, 1.0), qPrintable(error));
        QVERIFY2(window->exportSvg(svg, &error), qPrintable(error));
        QVERIFY(!window->isVisible());
        const QSize canvas = window->charts()->canvas()->size();
        QVERIFY(canvas.width() >= window->charts()->views().first()->minimumWidth());
        QCOMPARE(QImage(png).size(), canvas);

        const QByteArray text = quorvane::testing::ReadBytes(svg);
        QVERIFY(text.contains("<svg"));
        QVERIFY(text.contains("</svg>"));
        QVERIFY(text.contains("<polyline") || text.contains("<path"));
        QVERIFY(text.contains("viewBox=\"0 0 " + QByteArray::number(canvas.width()) + ' ' +
                              QByteArray::number(canvas.height()) + '"'));
    }

    void csvExportsHoldTheTables() {
        WindowPtr window = openRun(QStringLiteral("tables.txt"), ',',
                                   {{Field::LayerCount, "4"}, {Field::HeightDivisionCount, "10"}});
        QVERIFY(window);
        const quorvane::ResultContents& c = window->contents();
        const QString stations = dir_.filePath(QStringLiteral("stations.csv"));
        const QString outlet = dir_.filePath(QStringLiteral("outlet.csv"));
        QString error;
        QVERIFY2(window->exportStationCsv(stations, &error), qPrintable(error));
        QVERIFY2(window->exportOutletCsv(outlet, &error), qPrintable(error));

        const QList<QByteArray> rows = quorvane::testing::ReadBytes(stations).split('\n');
        QCOMPARE(rows.size(), 1 + 11 + 1); // header, stations, nothing after the last CR LF
        QCOMPARE(rows.at(0), QByteArray("Z (cm),T0 (degC),T25 (degC),T50 (degC),T75 (degC),"
                                        "T100 (degC),V0 (cm/s),V25 (cm/s),V50 (cm/s),V75 (cm/s),"
                                        "V100 (cm/s),PRESS (kgf/cm2)\r"));
        // "." in the CSV whatever the file's separator; the values as the file has them.
        const QList<QByteArray> inlet = rows.at(1).trimmed().split(',');
        QCOMPARE(inlet.size(), 12);
        QCOMPARE(inlet.at(0), QByteArray("0"));
        QCOMPARE(inlet.at(1).toDouble(), c.stations[0].temperature[0]);
        QCOMPARE(inlet.at(7).toDouble(), c.stations[0].velocity[1]);
        QCOMPARE(inlet.at(11).toDouble(), c.stations[0].pressure);
        QCOMPARE(rows.at(11).trimmed().split(',').at(0), QByteArray("50"));

        const QList<QByteArray> nodes = quorvane::testing::ReadBytes(outlet).split('\n');
        QCOMPARE(nodes.size(), 1 + 5 + 1);
        QCOMPARE(nodes.at(0), QByteArray("node,y (cm),T (degC),V (cm/s)\r"));
        QCOMPARE(nodes.at(1), QByteArray("1,0,290,0\r")); // on wall 1: y 0, at rest
        const QList<QByteArray> middle = nodes.at(3).trimmed().split(',');
        QCOMPARE(middle.at(0), QByteArray("3"));
        QCOMPARE(middle.at(1), QByteArray("0.16"));
        QCOMPARE(middle.at(2).toDouble(), c.exitRows[2].temperature);
        QCOMPARE(middle.at(3).toDouble(), c.exitRows[2].velocity);
        QVERIFY(nodes.at(5).startsWith("5,0.32,280,"));
        QCOMPARE(nodes.at(5).trimmed().split(',').at(3).toDouble(), c.exitRows[4].velocity);
    }

    void exportToAMissingFolderFails() {
        WindowPtr window = openRun(QStringLiteral("nowhere.txt"));
        QVERIFY(window);
        const QString missing = dir_.filePath(QStringLiteral("no/such/folder/charts"));
        QString error;
        QVERIFY(!window->exportPng(missing + ".png", &error));
        QVERIFY(error.contains(QLatin1String("charts.png")));
        error.clear();
        QVERIFY(!window->exportSvg(missing + ".svg", &error));
        QVERIFY(error.contains(QLatin1String("charts.svg")));
        error.clear();
        QVERIFY(!window->exportStationCsv(missing + ".csv", &error));
        QVERIFY(error.contains(QLatin1String("charts.csv")));
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
