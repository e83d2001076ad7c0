// The study window on the offscreen platform: summaries written by the batch tool and summaries
// written out here in the tool's format, the columns it offers, the series it draws from the
// cases, the cases it leaves out, histograms, and the window as one of the program's windows.

#include "app/viewer/StudyWindow.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/StudyHistogram.h"
#include "app/viewer/ViewerWindows.h"
#include "charts/ChartGrid.h"
#include "charts/ResultChartView.h"
#include "core/DerivedResults.h"
#include "core/ResultReader.h"
#include "core/StudySummary.h"
#include "tests/viewer/RunFiles.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>

#include <memory>
#include <numeric>
#include <vector>

using quorvane::StudyChartChoice;
using quorvane::StudyChartKind;
using quorvane::StudySummary;
using quorvane::StudyWindow;

Q_DECLARE_METATYPE(StudyChartKind)

namespace {

using Points = QList<QPointF>;

// The summary's header as the batch tool writes it.
const QByteArray kHeader =
    "row,output,status,message,slit-width,slit-opening,slit-height,flow-rate,layers,"
    "height-divisions,eta0,sutterby-a,sutterby-b,shift-aa,shift-bb,density,specific-heat,"
    "conductivity,wall-temperature-1,wall-temperature-2,initial-temperature,material,"
    "inlet_pressure_kgf_cm2,outlet_average_temperature_c,maximum_temperature_c,run_time_ms\n";

// One case's line: the default inputs but the flow rate and the first wall's temperature.
QByteArray CaseLine(int row, const QByteArray& status, const QByteArray& message,
                    const QByteArray& flowRate, const QByteArray& wall1,
                    const QByteArray& pressure = {}, const QByteArray& average = {},
                    const QByteArray& highest = {}) {
    const QByteArray output = "runs/r_00" + QByteArray::number(row) + ".txt";
    return QByteArray::number(row) + ',' + output + ',' + status + ',' + message +
           ",138.16,0.32,50," + flowRate + ",20,50,13.8,0.42,0.3,10370,-18.58,0.96,0.68,0.00052," +
           wall1 + ",280,285,," + pressure + ',' + average + ',' + highest + ",2.5\n";
}

// A grid of three flow rates by two wall temperatures, the rows not in the grid's order.
QByteArray GridSummary() {
    return kHeader + CaseLine(1, "finished", "", "120", "280", "126.8", "283.7", "285.2") +
           CaseLine(2, "finished", "", "80", "280", "95.5", "283.1", "285") +
           CaseLine(3, "finished", "", "100", "280", "111.5", "283.4", "285") +
           CaseLine(4, "finished", "", "80", "300", "94", "290.1", "300") +
           CaseLine(5, "finished", "", "120", "300", "125.1", "290.6", "300.1") +
           CaseLine(6, "finished", "", "100", "300", "110.2", "290.3", "300");
}

// Cases that did not finish among those that did: a message with a comma and quotes, a
// case resumed from its file (no highest temperature), cases an interruption left.
QByteArray SummaryWithFailures() {
    return kHeader + CaseLine(1, "finished", "", "80", "290", "95", "285.8", "290") +
           CaseLine(2, "rejected", "\"Value of Flow Rate is not correct, \"\"-5\"\"\"", "-5",
                    "290") +
           CaseLine(3, "finished", "", "100", "290", "111.5", "286", "290") +
           CaseLine(4, "arithmetic-fault", "Overflow", "1e300", "290") +
           CaseLine(5, "finished", "\"finished earlier, read back from runs/r_005.txt\"", "120",
                    "290", "126.8", "286.2") +
           CaseLine(6, "interrupted", "", "130", "290") +
           CaseLine(7, "interrupted", "", "140", "290");
}

struct WindowDeleter {
    void operator()(QWidget* w) const { delete w; }
};
using StudyPtr = std::unique_ptr<StudyWindow, WindowDeleter>;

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

QXYSeries* Series(QChart* chart, const QString& id) {
    for (QAbstractSeries* s : chart->series())
        if (s->objectName() == id)
            return qobject_cast<QXYSeries*>(s);
    return nullptr;
}

// The chart's series of cases, "study0", "study1", ... in order.
QList<QXYSeries*> CaseSeries(QChart* chart) {
    QList<QXYSeries*> found;
    while (QXYSeries* s = Series(chart, QStringLiteral("study%1").arg(found.size())))
        found.append(s);
    return found;
}

// The axis titles of the columns the tables below choose.
const QMap<QString, QString> kAxisTitles = {
    {QStringLiteral("flow-rate"), QStringLiteral("Flow Rate (cm3/s)")},
    {QStringLiteral("wall-temperature-1"), QStringLiteral("Wall Temperature - 1 (\u00B0C)")},
    {QStringLiteral("inlet_pressure_kgf_cm2"),
     QStringLiteral("Inlet pressure (pressure drop) (kgf/cm2)")},
    {QStringLiteral("outlet_average_temperature_c"),
     QStringLiteral("Outlet temperature, flow-averaged (\u00B0C)")},
    {QStringLiteral("maximum_temperature_c"),
     QStringLiteral("Highest temperature, walls included (\u00B0C)")},
};

QString AxisTitle(QChart* chart, Qt::Orientation orientation) {
    const auto axes = chart->axes(orientation);
    return axes.isEmpty() ? QString() : axes.first()->titleText();
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Chooses the item whose column is `name` ("" for none) as a user would.
bool Choose(StudyWindow* window, const char* box, const QString& name) {
    auto* combo = window->findChild<QComboBox*>(QLatin1String(box));
    const int index = name.isEmpty() ? 0 : combo->findData(name);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

StudyChartKind Kind(const StudyWindow* window) {
    return window->choice().kind;
}

} // namespace

class StudyWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        return quorvane::testing::Overwrite(path, bytes) ? path : QString();
    }

    StudyPtr open(const QString& path) {
        QString error;
        StudyPtr window(StudyWindow::openNative(QFile::encodeName(path), nullptr, &error));
        if (!window)
            qWarning("%s", qPrintable(error));
        return window;
    }

    // Runs the built batch tool in `folder` with the C locale; false when it is not built or
    // did not run to its end.
    static bool RunBatch(const QString& folder, const QStringList& arguments) {
#ifdef QUORVANE_BATCH_EXECUTABLE
        QProcess tool;
        tool.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(QUORVANE_BATCH_EXECUTABLE), arguments);
        return tool.waitForFinished(120000) && tool.exitStatus() == QProcess::NormalExit;
#else
        Q_UNUSED(folder);
        Q_UNUSED(arguments);
        return false;
#endif
    }

    static bool batchBuilt() {
#ifdef QUORVANE_BATCH_EXECUTABLE
        return true;
#else
        return false;
#endif
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
    }

    // A sweep written by the batch tool: told from a result file by its header, drawn as a
    // line through the cases, each point the inlet pressure its result file holds.
    void sweepWrittenByTheBatchToolIsDrawnCaseByCase() {
        if (!batchBuilt())
            QSKIP("the batch tool is not built");
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("sweep")));
        const QString folder = dir_.filePath(QStringLiteral("sweep"));
        QVERIFY(RunBatch(folder, {"--sweep", "flow-rate=80:120:5", "-o", "r.txt", "--summary",
                                  "summary.csv", "-j", "2"}));
        QString error;
        QPointer<quorvane::ViewerWindow> opened = quorvane::OpenViewerWindow(
            QFile::encodeName(folder + QStringLiteral("/summary.csv")), nullptr, &error);
        QVERIFY2(opened, qPrintable(error));
        StudyPtr window(qobject_cast<StudyWindow*>(opened.data()));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("summary.csv - Study"));

        QCOMPARE(Kind(window.get()), StudyChartKind::Lines);
        QCOMPARE(Items(window->findChild<QComboBox*>(QStringLiteral("inputColumn"))),
                 QStringList{"flow-rate"});
        // Every derived result the batch tool writes, then the run time.
        QStringList results;
        for (const quorvane::DerivedQuantity& q : quorvane::kDerivedQuantities)
            results << QString::fromLatin1(q.name.data(), qsizetype(q.name.size()));
        results << QStringLiteral("run_time_ms");
        QCOMPARE(Items(window->findChild<QComboBox*>(QStringLiteral("resultColumn"))), results);
        const QList<QXYSeries*> series = CaseSeries(window->chart());
        QCOMPARE(series.size(), 1);
        QCOMPARE(series[0]->count(), 5);
        // The quantities in words with their units, not the columns' names.
        QCOMPARE(AxisTitle(window->chart(), Qt::Horizontal), QStringLiteral("Flow Rate (cm3/s)"));
        QCOMPARE(AxisTitle(window->chart(), Qt::Vertical),
                 QStringLiteral("Inlet pressure (pressure drop) (kgf/cm2)"));
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(series[0]->at(k).x(), 80.0 + 10.0 * k);
            // The result file prints the inlet pressure to a tenth.
            const quorvane::ResultContents file =
                quorvane::ReadResultFile(QStringLiteral("%1/r_%2.txt")
                                             .arg(folder)
                                             .arg(k + 1, 3, 10, QLatin1Char('0'))
                                             .toStdString());
            QVERIFY2(qAbs(series[0]->at(k).y() - file.stations.front().pressure) <= 0.05,
                     qPrintable(QString::number(series[0]->at(k).y())));
        }
        QCOMPARE(window->leftOutNote(), QString());
    }

    void columnsAreOfferedFromTheHeader() {
        StudyPtr window = open(write(QStringLiteral("grid.csv"), GridSummary()));
        QVERIFY(window);
        // Inputs that vary, results that hold numbers, groups of a few values.
        QCOMPARE(Items(window->findChild<QComboBox*>(QStringLiteral("inputColumn"))),
                 (QStringList{"flow-rate", "wall-temperature-1"}));
        QCOMPARE(Items(window->findChild<QComboBox*>(QStringLiteral("resultColumn"))),
                 (QStringList{"inlet_pressure_kgf_cm2", "outlet_average_temperature_c",
                              "maximum_temperature_c", "run_time_ms"}));
        QCOMPARE(Items(window->findChild<QComboBox*>(QStringLiteral("groupColumn"))),
                 (QStringList{"(none)", "flow-rate", "wall-temperature-1"}));
        // A grid: along the input with the most values, a line for each value of the other.
        const StudyChartChoice choice = window->choice();
        QCOMPARE(choice.kind, StudyChartKind::Lines);
        QCOMPARE(QString::fromStdString(choice.x), QStringLiteral("flow-rate"));
        QCOMPARE(QString::fromStdString(choice.group), QStringLiteral("wall-temperature-1"));
    }

    void choosingColumnsChangesTheSeries_data() {
        QTest::addColumn<StudyChartKind>("kind");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<Points>>("points");
        QTest::newRow("pressure against flow rate, a line per wall temperature")
            << StudyChartKind::Lines << "flow-rate"
            << "inlet_pressure_kgf_cm2"
            << "wall-temperature-1"
            << QStringList{"wall-temperature-1 = 280", "wall-temperature-1 = 300"}
            << QList<Points>{{{80, 95.5}, {100, 111.5}, {120, 126.8}},
                             {{80, 94}, {100, 110.2}, {120, 125.1}}};
        QTest::newRow("temperature against wall temperature, a line per flow rate")
            << StudyChartKind::Lines << "wall-temperature-1"
            << "outlet_average_temperature_c"
            << "flow-rate" << QStringList{"flow-rate = 80", "flow-rate = 100", "flow-rate = 120"}
            << QList<Points>{{{280, 283.1}, {300, 290.1}},
                             {{280, 283.4}, {300, 290.3}},
                             {{280, 283.7}, {300, 290.6}}};
        QTest::newRow("one line through every case, by flow rate")
            << StudyChartKind::Lines << "flow-rate"
            << "maximum_temperature_c"
            << "" << QStringList{"maximum_temperature_c"}
            << QList<Points>{
                   {{80, 285}, {80, 300}, {100, 285}, {100, 300}, {120, 285.2}, {120, 300.1}}};
        QTest::newRow("points in the file's order")
            << StudyChartKind::Points << "flow-rate"
            << "inlet_pressure_kgf_cm2"
            << "" << QStringList{"inlet_pressure_kgf_cm2"}
            << QList<Points>{
                   {{120, 126.8}, {80, 95.5}, {100, 111.5}, {80, 94}, {120, 125.1}, {100, 110.2}}};
    }
    void choosingColumnsChangesTheSeries() {
        QFETCH(StudyChartKind, kind);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, group);
        QFETCH(QStringList, names);
        QFETCH(QList<Points>, points);
        StudyPtr window = open(write(QStringLiteral("grid.csv"), GridSummary()));
        QVERIFY(window);
        auto* kindBox = window->findChild<QComboBox*>(QStringLiteral("chartKind"));
        kindBox->setCurrentIndex(kindBox->findData(int(kind)));
        QVERIFY(Choose(window.get(), "inputColumn", x));
        QVERIFY(Choose(window.get(), "resultColumn", y));
        QVERIFY(Choose(window.get(), "groupColumn", group));

        QChart* chart = window->chart();
        QCOMPARE(AxisTitle(chart, Qt::Horizontal), kAxisTitles.value(x));
        QCOMPARE(AxisTitle(chart, Qt::Vertical), kAxisTitles.value(y));
        const QList<QXYSeries*> series = CaseSeries(chart);
        QCOMPARE(series.size(), names.size());
        for (qsizetype s = 0; s < series.size(); ++s) {
            QCOMPARE(series[s]->name(), names[s]);
            QCOMPARE(series[s]->points(), points[s]);
            QCOMPARE(series[s]->type(), kind == StudyChartKind::Points
                                            ? QAbstractSeries::SeriesTypeScatter
                                            : QAbstractSeries::SeriesTypeLine);
        }
        QCOMPARE(window->shownCases(), 6);
        // Every point is in view.
        const auto* xAxis = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first());
        const auto* yAxis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
        for (const QXYSeries* s : series)
            for (const QPointF& p : s->points()) {
                QVERIFY(p.x() >= xAxis->min() && p.x() <= xAxis->max());
                QVERIFY(p.y() >= yAxis->min() && p.y() <= yAxis->max());
            }
    }

    void unfinishedCasesAreLeftOutAndCounted() {
        StudyPtr window = open(write(QStringLiteral("failures.csv"), SummaryWithFailures()));
        QVERIFY(window);
        QVERIFY(Choose(window.get(), "resultColumn", QStringLiteral("inlet_pressure_kgf_cm2")));
        const QList<QXYSeries*> series = CaseSeries(window->chart());
        QCOMPARE(series.size(), 1);
        QCOMPARE(series[0]->points(), (Points{{80, 95}, {100, 111.5}, {120, 126.8}}));
        QCOMPARE(window->leftOutNote(),
                 QStringLiteral("4 of 7 cases left out of the chart, not finished: 1 rejected, "
                                "1 arithmetic-fault, 2 interrupted."));
        auto* note = window->findChild<QLabel*>(QStringLiteral("leftOut"));
        QCOMPARE(note->text(), window->leftOutNote());
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("headline"))
                    ->text()
                    .contains(QStringLiteral("7 cases, 3 finished")));

        // A case resumed from its file has no highest temperature: left out, and counted.
        QVERIFY(Choose(window.get(), "resultColumn", QStringLiteral("maximum_temperature_c")));
        QCOMPARE(CaseSeries(window->chart())[0]->points(), (Points{{80, 290}, {100, 290}}));
        QVERIFY2(window->leftOutNote().endsWith(
                     QStringLiteral("1 finished case left out: it has no number to chart.")),
                 qPrintable(window->leftOutNote()));

        // The message with its comma and quotes was read as one field.
        const StudySummary& summary = window->summary();
        QCOMPARE(summary.text(summary.cases()[1], *summary.column("message")),
                 std::string("Value of Flow Rate is not correct, \"-5\""));
    }

    // An uncertainty study written by the batch tool, some of whose draws are rejected.
    void monteCarloStudyShowsAHistogramOfTheFinishedCases() {
        if (!batchBuilt())
            QSKIP("the batch tool is not built");
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("mc")));
        const QString folder = dir_.filePath(QStringLiteral("mc"));
        QVERIFY(RunBatch(folder, {"--vary", "flow-rate=normal:60:50", "--samples", "40", "--seed",
                                  "3", "-o", "m.txt", "--summary", "mc.csv", "-j", "2"}));
        StudyPtr window = open(folder + QStringLiteral("/mc.csv"));
        QVERIFY(window);
        const StudySummary& summary = window->summary();
        QCOMPARE(summary.cases().size(), std::size_t(40));
        const int finished = int(summary.finished().size());
        QVERIFY2(finished > 20 && finished < 40, qPrintable(QString::number(finished)));
        QVERIFY(summary.looksLikeMonteCarlo());
        QCOMPARE(Kind(window.get()), StudyChartKind::Histogram);
        QCOMPARE(window->leftOutNote(),
                 QStringLiteral("%1 of 40 cases left out of the chart, not finished: %1 rejected.")
                     .arg(40 - finished));

        const std::size_t column = *summary.column("inlet_pressure_kgf_cm2");
        QVERIFY(Choose(window.get(), "resultColumn", QStringLiteral("inlet_pressure_kgf_cm2")));
        double lowest = 1e300;
        double highest = -1e300;
        for (const quorvane::SummaryCase* c : summary.finished()) {
            lowest = std::min(lowest, *summary.number(*c, column));
            highest = std::max(highest, *summary.number(*c, column));
        }
        for (int bins : {quorvane::DefaultBinCount(std::size_t(finished)), 7, 1}) {
            window->findChild<QSpinBox*>(QStringLiteral("bins"))->setValue(bins);
            QXYSeries* tops = Series(window->chart(), QStringLiteral("bins"));
            QVERIFY(tops);
            QCOMPARE(tops->count(), bins);
            int sum = 0;
            for (const QPointF& p : tops->points())
                sum += int(p.y());
            QCOMPARE(sum, finished);
            QCOMPARE(window->shownCases(), finished);
            // The bars run from the lowest value to the highest.
            const auto* bars = qobject_cast<QAreaSeries*>([&]() -> QAbstractSeries* {
                for (QAbstractSeries* s : window->chart()->series())
                    if (s->objectName() == QStringLiteral("histogram"))
                        return s;
                return nullptr;
            }());
            QVERIFY(bars);
            QCOMPARE(bars->upperSeries()->points().first().x(), lowest);
            QVERIFY(qAbs(bars->upperSeries()->points().last().x() - highest) <= 1e-9 * highest);
            // A bar's hover line gives its edges to six significant digits at most.
            const QStringList texts = tops->property(quorvane::kPointTextsProperty).toStringList();
            QCOMPARE(texts.size(), bins);
            const QRegularExpression edges(QStringLiteral(" from ([-0-9.E+]+) to ([-0-9.E+]+)\n"));
            const QRegularExpressionMatch first = edges.match(texts.first());
            const QRegularExpressionMatch last = edges.match(texts.last());
            QVERIFY2(first.hasMatch() && last.hasMatch(), qPrintable(texts.first()));
            QVERIFY2(qAbs(first.captured(1).toDouble() - lowest) <= 5e-6 * lowest &&
                         qAbs(last.captured(2).toDouble() - highest) <= 5e-6 * highest,
                     qPrintable(texts.first() + QLatin1Char('|') + texts.last()));
            for (const QString& edge : {first.captured(1), last.captured(2)}) {
                QString digits = edge.section(QLatin1Char('E'), 0, 0).remove(QLatin1Char('.'));
                digits.remove(QRegularExpression(QStringLiteral("^[-0]+")));
                QVERIFY2(digits.size() <= 6, qPrintable(edge));
            }
        }
    }

    void histogramBins_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("bins");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("ten values in five bins") << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 5
                                                 << 0.0 << 1.8 << QList<int>{2, 2, 2, 2, 2};
        QTest::newRow("the highest value in the last bin")
            << QList<double>{1, 2, 3, 5} << 2 << 1.0 << 2.0 << QList<int>{2, 2};
        QTest::newRow("all equal: one bin a unit wide")
            << QList<double>{4, 4, 4} << 6 << 3.5 << 1.0 << QList<int>{3};
        QTest::newRow("none") << QList<double>{} << 3 << 0.0 << 1.0 << QList<int>{0, 0, 0};
    }
    void histogramBins() {
        QFETCH(QList<double>, values);
        QFETCH(int, bins);
        QFETCH(double, lo);
        QFETCH(double, width);
        QFETCH(QList<int>, counts);
        const std::vector<double> v(values.begin(), values.end());
        const quorvane::Histogram h = quorvane::MakeHistogram(v, bins);
        QCOMPARE(h.lo, lo);
        QCOMPARE(h.width, width);
        QCOMPARE(QList<int>(h.counts.begin(), h.counts.end()), counts);
    }

    void monteCarloIsToldFromGrids_data() {
        QTest::addColumn<QList<double>>("flowRates");
        QTest::addColumn<bool>("monteCarlo");
        QList<double> sweep;
        QList<double> drawn;
        for (int i = 0; i < 12; ++i) {
            sweep.append(80 + 40.0 * i / 11);
            drawn.append(100 + 7 * std::sin(i * 2.3));
        }
        QList<double> gapped = sweep; // a sweep seen in its finished cases only
        gapped.removeAt(4);
        QTest::newRow("sweep") << sweep << false;
        QTest::newRow("sweep with a case missing") << gapped << false;
        QTest::newRow("drawn") << drawn << true;
        QTest::newRow("drawn, too few to tell") << drawn.mid(0, 9) << false;
        QList<double> grid;
        for (int i = 0; i < 12; ++i)
            grid.append(80 + 20 * (i % 3));
        QTest::newRow("grid") << grid << false;
    }
    void monteCarloIsToldFromGrids() {
        QFETCH(QList<double>, flowRates);
        QFETCH(bool, monteCarlo);
        QByteArray text = kHeader;
        for (qsizetype i = 0; i < flowRates.size(); ++i)
            text += CaseLine(int(i) + 1, "finished", "", QByteArray::number(flowRates[i], 'g', 17),
                             "290", "100", "286", "290");
        QCOMPARE(StudySummary::Parse(text.toStdString()).looksLikeMonteCarlo(), monteCarlo);
    }

    void unreadableSummariesGiveTheReasonAndNoWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("other columns")
            << QByteArray("flow-rate,output\n100,a.txt\n")
            << "This is not a study summary: its first line does not begin with the columns "
               "row,output,status,message.";
        QTest::newRow("a line cut short")
            << kHeader + CaseLine(1, "finished", "", "80", "290", "95", "285.8", "290") +
                   "2,runs/r_002.txt,finished\n"
            << "Line 3 holds 3 fields where the header names 26 columns.";
        QTest::newRow("a quote not closed")
            << kHeader + "1,\"runs/r_001.txt,finished\n2,x\n"
            << "The summary cannot be read: line 2: quoted field is not closed.";
    }
    void unreadableSummariesGiveTheReasonAndNoWindow() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString error;
        StudyPtr window(StudyWindow::openNative(
            QFile::encodeName(write(QStringLiteral("bad.csv"), bytes)), nullptr, &error));
        QVERIFY(!window);
        QCOMPARE(error, reason);
    }

    // Told apart by what the file holds: a summary named like a result file opens as a study,
    // a result file named like a summary opens as results.
    void studyIsToldFromResultsByItsContents() {
        const QString summary = write(QStringLiteral("study.txt"), GridSummary());
        const QString run = dir_.filePath(QStringLiteral("run.csv"));
        QVERIFY(quorvane::testing::WriteRun(run));
        QString error;
        std::unique_ptr<quorvane::ViewerWindow, WindowDeleter> a(
            quorvane::OpenViewerWindow(QFile::encodeName(summary), nullptr, &error));
        QVERIFY(qobject_cast<StudyWindow*>(a.get()));
        std::unique_ptr<quorvane::ViewerWindow, WindowDeleter> b(
            quorvane::OpenViewerWindow(QFile::encodeName(run), nullptr, &error));
        QVERIFY(qobject_cast<quorvane::ResultsWindow*>(b.get()));
        // A header-only summary, as the batch tool leaves it before the first case ends.
        StudyPtr empty = open(write(QStringLiteral("fresh.csv"), kHeader));
        QVERIFY(empty);
        QCOMPARE(empty->shownCases(), 0);
        QVERIFY(empty->findChild<QLabel*>(QStringLiteral("headline"))
                    ->text()
                    .contains(QStringLiteral("0 cases, 0 finished")));
    }

    void aStudyOpenedTwiceRaisesOneWindow() {
        const QString path = write(QStringLiteral("twice.csv"), GridSummary());
        QVERIFY(QFile::link(path, dir_.filePath(QStringLiteral("twice-link.csv"))));
        QWidget owner;
        quorvane::ResultsWindowRegistry registry(&owner);
        QString error;
        const QByteArray native = QFile::encodeName(path);
        auto* first = qobject_cast<StudyWindow*>(registry.show(native, &error));
        QVERIFY2(first, qPrintable(error));
        QVERIFY(first->isVisible());
        QCOMPARE(registry.show(QFile::encodeName(dir_.filePath(QStringLiteral("twice-link.csv"))),
                               &error),
                 static_cast<quorvane::ViewerWindow*>(first));
        QCOMPARE(registry.studies().size(), 1);
        QCOMPARE(registry.findStudy(native), first);
        QCOMPARE(registry.find(native), nullptr); // not a results window
        QCOMPARE(first->parentWidget(), &owner);
        first->close();
        QCOMPARE(registry.findStudy(native), nullptr);

        // Asked for from a menu or a dialog, a file that cannot be shown is reported.
        QSignalSpy failed(&registry, &quorvane::ResultsWindowRegistry::failed);
        const QByteArray missing = QFile::encodeName(dir_.filePath(QStringLiteral("gone.csv")));
        registry.showOrReport(missing);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toByteArray(), missing);
        QCOMPARE(failed.at(0).at(1).toString(),
                 QStringLiteral("The file cannot be opened: it does not exist."));
    }

    void pointingAtAPointNamesItsCase() {
        StudyPtr window = open(write(QStringLiteral("hover.csv"), GridSummary()));
        QVERIFY(window);
        window->resize(1100, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        quorvane::ResultChartView* view = window->chartView();
        QXYSeries* series = CaseSeries(window->chart())[0]; // wall 280: rows 2, 3 and 1
        const QPointF at = window->chart()->mapToPosition(series->at(1), series);
        const QPoint where = view->mapFromScene(window->chart()->mapToScene(at));
        const QString text = view->pointTextAt(where);
        QCOMPARE(text, QStringLiteral("Row 3: runs/r_003.txt\nwall-temperature-1: 280\n"
                                      "flow-rate: 100\ninlet_pressure_kgf_cm2: 111.5"));
    }

    // Double-clicking a case's point opens its result file, found beside the summary; a
    // double-click away from every point only resets the zoom, as on any chart.
    void doubleClickingAPointOpensItsCase() {
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("dbl/runs")));
        const QString summary = dir_.filePath(QStringLiteral("dbl/grid.csv"));
        QVERIFY(quorvane::testing::Overwrite(summary, GridSummary()));
        const QString third = dir_.filePath(QStringLiteral("dbl/runs/r_003.txt"));
        QVERIFY(quorvane::testing::WriteRun(third));
        QWidget owner;
        quorvane::ResultsWindowRegistry registry(&owner);
        QString error;
        auto* window =
            qobject_cast<StudyWindow*>(registry.show(QFile::encodeName(summary), &error));
        QVERIFY2(window, qPrintable(error));
        window->resize(1100, 700);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        quorvane::ResultChartView* view = window->chartView();
        QXYSeries* series = CaseSeries(window->chart())[0]; // wall 280: rows 2, 3 and 1
        const auto pointOf = [&](int index) {
            const QPointF at = window->chart()->mapToPosition(series->at(index), series);
            return view->mapFromScene(window->chart()->mapToScene(at));
        };
        const quorvane::SummaryCase* found = window->caseAt(pointOf(1) + QPoint(3, -2));
        QVERIFY(found != nullptr);
        QCOMPARE(window->summary().text(*found, 0), std::string("3"));
        QCOMPARE(window->caseFile(*found), QFile::encodeName(third));
        // Between two points, far from both: nothing.
        QCOMPARE(window->caseAt((pointOf(0) + pointOf(1)) / 2 + QPoint(0, 60)), nullptr);

        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pointOf(1));
        quorvane::ResultsWindow* results = registry.find(QFile::encodeName(third));
        QVERIFY(results != nullptr);
        QVERIFY(results->isVisible());
        const int windows = int(registry.windows().size());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           (pointOf(0) + pointOf(1)) / 2 + QPoint(0, 60));
        QCOMPARE(int(registry.windows().size()), windows);
        results->close();
        window->close();
    }

    // A study whose inputs were drawn at random: a scatter of a result against a drawn input
    // shows the result's mean and its 5, 50 and 95 % points, and the panel gives them with the
    // standard deviation: the very numbers the batch tool prints for the study.
    void scatterOfDrawsShowsTheToolsStatistics() {
        if (!batchBuilt())
            QSKIP("the batch tool is not built");
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("draws")));
        const QString folder = dir_.filePath(QStringLiteral("draws"));
        QByteArray printed;
#ifdef QUORVANE_BATCH_EXECUTABLE
        QProcess tool;
        tool.setWorkingDirectory(folder);
        tool.start(QStringLiteral(QUORVANE_BATCH_EXECUTABLE),
                   {"--vary", "flow-rate=normal:100:10", "--vary",
                    "wall-temperature-1=uniform:280:300", "--samples", "30", "--seed", "5", "-o",
                    "d.txt", "--summary", "d.csv", "-j", "2"});
        QVERIFY(tool.waitForFinished(120000));
        printed = tool.readAllStandardOutput();
#endif
        // "inlet_pressure_kgf_cm2   30   mean   sd   p5   p50   p95"
        QList<double> expected;
        for (const QByteArray& line : printed.split('\n'))
            if (line.startsWith("inlet_pressure_kgf_cm2 ")) {
                const QList<QByteArray> cells = line.simplified().split(' ');
                QCOMPARE(cells.size(), 7);
                for (int k = 2; k < 7; ++k)
                    expected.append(cells[k].toDouble());
            }
        QVERIFY2(expected.size() == 5, printed.constData());

        StudyPtr window = open(folder + QStringLiteral("/d.csv"));
        QVERIFY(window);
        QVERIFY(window->summary().looksLikeMonteCarlo());
        StudyChartChoice scatter;
        scatter.kind = StudyChartKind::Points;
        scatter.x = "wall-temperature-1";
        scatter.y = "inlet_pressure_kgf_cm2";
        window->setChoice(scatter);
        QCOMPARE(window->shownCases(), 30);
        const QList<QPair<QString, double>> levels = {{QStringLiteral("mean"), expected[0]},
                                                      {QStringLiteral("p5"), expected[2]},
                                                      {QStringLiteral("p50"), expected[3]},
                                                      {QStringLiteral("p95"), expected[4]}};
        for (const auto& [id, value] : levels) {
            QXYSeries* level = Series(window->chart(), id);
            QVERIFY2(level, qPrintable(id));
            QVERIFY2(qAbs(level->at(0).y() - value) <= 5e-5, qPrintable(id));
            QCOMPARE(level->at(1).y(), level->at(0).y());
        }
        const QString text = window->statisticsText();
        QVERIFY2(text.startsWith(QStringLiteral("30 cases: mean ")), qPrintable(text));
        const QRegularExpression sd(QStringLiteral("sd ([0-9.]+)"));
        const QRegularExpressionMatch match = sd.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QVERIFY2(qAbs(match.captured(1).toDouble() - expected[1]) <= 1e-5 * expected[1] + 5e-5,
                 qPrintable(text));
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("statistics"))->text().contains(text));
    }

    // A study still running adds a line per case; a line half written waits for its end.
    void summaryIsFollowedAsCasesFinish() {
        const QString path =
            write(QStringLiteral("running.csv"),
                  kHeader + CaseLine(1, "finished", "", "80", "290", "95", "285.8", "290"));
        StudyPtr window = open(path);
        QVERIFY(window);
        QCOMPARE(window->shownCases(), 1);
        QVERIFY(Choose(window.get(), "resultColumn", QStringLiteral("inlet_pressure_kgf_cm2")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(CaseLine(2, "finished", "", "100", "290", "111.5", "286", "290") +
                   CaseLine(3, "finished", "", "120", "290", "126.8", "286.2", "290") +
                   "4,runs/r_004.txt,fini");
        file.close();
        QTRY_COMPARE(window->shownCases(), 3);
        QCOMPARE(window->summary().cases().size(), std::size_t(3));
        // The choice made survives the reading.
        QCOMPARE(window->choice().y, std::string("inlet_pressure_kgf_cm2"));
        QCOMPARE(CaseSeries(window->chart())[0]->points(),
                 (Points{{80, 95}, {100, 111.5}, {120, 126.8}}));
        QCOMPARE(window->note(), QString());
    }

    void chartIsExportedAsPngAndSvg() {
        StudyPtr window = open(write(QStringLiteral("export.csv"), GridSummary()));
        QVERIFY(window);
        window->resize(1000, 650);
        const QString png = dir_.filePath(QStringLiteral("study.png"));
        QString error;
        QVERIFY2(window->exportPng(png, &error, 2.0), qPrintable(error));
        const QImage image(png);
        QCOMPARE(image.size(), window->chartView()->size() * 2);
        const QString svg = dir_.filePath(QStringLiteral("study.svg"));
        QVERIFY2(window->exportSvg(svg, &error), qPrintable(error));
        const QByteArray drawing = quorvane::testing::ReadBytes(svg);
        QVERIFY(drawing.contains("<svg"));
        QVERIFY(drawing.contains("wall-temperature-1 = 280"));
    }

    void chartFollowsTheDesktopTheme() {
        // Built from a dark button and window colour: white text, dark fields.
        const PaletteScope dark(QPalette(QColor(60, 63, 65), QColor(43, 43, 43)));
        StudyPtr window = open(write(QStringLiteral("theme.csv"), GridSummary()));
        QVERIFY(window);
        QCOMPARE(window->chart()->theme(), QChart::ChartThemeDark);
        // Switched to a light theme while open: the chart follows. A running program tells its
        // windows of the new palette; no event loop runs here.
        QApplication::setPalette(QApplication::style()->standardPalette());
        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window.get(), &change);
        QCOMPARE(window->chart()->theme(), QChart::ChartThemeLight);
        QCOMPARE(CaseSeries(window->chart()).size(), 2);
    }

    void windowFitsA1366x768Screen() {
        StudyPtr window = open(write(QStringLiteral("small.csv"), GridSummary()));
        QVERIFY(window);
        const QSize available(1366, 700); // less the title bar and a panel
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(least.width() <= available.width() && least.height() <= available.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        window->resize(available);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), available);
        QVERIFY(window->chartView()->width() >= 600);
        for (const char* box : {"chartKind", "resultColumn", "inputColumn", "groupColumn"})
            QVERIFY2(window->findChild<QComboBox*>(QLatin1String(box))->isVisible(), box);
    }
};

QTEST_MAIN(StudyWindowTest)
#include "StudyWindowTest.moc"
