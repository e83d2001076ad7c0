#include "app/viewer/ResultsWindow.h"

#include "core/CalculationInputs.h"
#include "core/RunSequence.h"

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>

#include <memory>

using quorvane::ResultsWindow;
using Plot = quorvane::ResultsWindow::Plot;

namespace {

// Runs the default inputs, with `layers` layers and `divisions` height divisions, into
// `path` with the given decimal separator.
bool WriteRun(const QString& path, char separator, int layers = 20, int divisions = 50) {
    quorvane::FieldTexts texts = quorvane::DefaultFieldTexts(separator);
    texts[static_cast<int>(quorvane::Field::LayerCount)] = std::to_string(layers);
    texts[static_cast<int>(quorvane::Field::HeightDivisionCount)] = std::to_string(divisions);
    texts[static_cast<int>(quorvane::Field::SaveFileName)] = QFile::encodeName(path).toStdString();
    quorvane::CalculationInputs inputs;
    return quorvane::RunFromTexts(texts, separator, inputs).status == quorvane::RunStatus::Finished;
}

QXYSeries* Series(QChart* chart, const QString& id) {
    for (QAbstractSeries* s : chart->series())
        if (s->objectName() == id)
            return qobject_cast<QXYSeries*>(s);
    return nullptr;
}

QString AxisTitle(QChart* chart, Qt::Orientation orientation) {
    const auto axes = chart->axes(orientation);
    return axes.isEmpty() ? QString() : axes.first()->titleText();
}

struct WindowDeleter {
    void operator()(ResultsWindow* w) const { delete w; }
};
using WindowPtr = std::unique_ptr<ResultsWindow, WindowDeleter>;

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void seriesCoverEveryNodeAndStation_data();
    void seriesCoverEveryNodeAndStation();
    void wallsAndAverageAreMarked();
    void unreadableFilesGiveTheReasonAndNoWindow_data();
    void unreadableFilesGiveTheReasonAndNoWindow();
    void showResultFileExplainsInAMessageBox();
    void exportsWriteImageAndDrawing();
    void exportToAMissingFolderFails();

private:
    QTemporaryDir dir_;
};

void ResultsWindowTest::seriesCoverEveryNodeAndStation_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("divisions");
    QTest::newRow("defaults") << '.' << 20 << 50;
    QTest::newRow("comma, coarse grid") << ',' << 2 << 7;
    QTest::newRow("odd layers") << '.' << 5 << 12;
}

void ResultsWindowTest::seriesCoverEveryNodeAndStation() {
    QFETCH(char, separator);
    QFETCH(int, layers);
    QFETCH(int, divisions);
    const QString path = dir_.filePath(QStringLiteral("run_%1_%2.txt").arg(layers).arg(divisions));
    QVERIFY(WriteRun(path, separator, layers, divisions));

    QString error;
    WindowPtr window(ResultsWindow::open(path, nullptr, &error));
    QVERIFY2(window, qPrintable(error));
    QVERIFY(window->windowTitle().contains(QFileInfo(path).fileName()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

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
    QVERIFY(pressure->at(0).y() > 0);

    // The outlet velocity series carries the exit rows themselves, node by node.
    QXYSeries* velocity = Series(window->chart(Plot::OutletVelocity), "outletVelocity");
    for (int n = 0; n < nodes; ++n)
        QCOMPARE(velocity->at(n).y(), window->contents().exitRows[n].velocity);
}

void ResultsWindowTest::wallsAndAverageAreMarked() {
    const QString path = dir_.filePath(QStringLiteral("marked.txt"));
    QVERIFY(WriteRun(path, '.'));
    WindowPtr window(ResultsWindow::open(path, nullptr, nullptr));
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
    for (Plot plot : {Plot::OutletTemperature, Plot::OutletVelocity, Plot::HeightTemperature,
                      Plot::HeightVelocity, Plot::HeightPressure}) {
        QChart* chart = window->chart(plot);
        auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first());
        auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
        for (QAbstractSeries* s : chart->series())
            for (const QPointF& p : qobject_cast<QXYSeries*>(s)->points()) {
                QVERIFY(p.x() >= x->min() && p.x() <= x->max());
                QVERIFY(p.y() >= y->min() && p.y() <= y->max());
            }
    }
}

void ResultsWindowTest::unreadableFilesGiveTheReasonAndNoWindow_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QString full = dir_.filePath(QStringLiteral("source.txt"));
    QVERIFY(WriteRun(full, '.'));
    QFile source(full);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray finished = source.readAll();
    int headEnd = 0;
    for (int i = 0; i < 21; ++i)
        headEnd = finished.indexOf('\n', headEnd) + 1;
    QTest::newRow("head only") << finished.left(headEnd)
                               << "The file holds only the input echo: the run did not finish.";
    QTest::newRow("truncated") << finished.left(finished.size() / 2) << "cut short";
    QTest::newRow("unrelated") << QByteArray("x = 1\r\ny = 2\r\n") << "not a result file";
}

void ResultsWindowTest::unreadableFilesGiveTheReasonAndNoWindow() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(QStringLiteral("broken.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    QString error;
    QVERIFY(!ResultsWindow::open(path, nullptr, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!ResultsWindow::open(dir_.filePath("absent.txt"), nullptr, &error));
    QVERIFY2(error.contains("does not exist"), qPrintable(error));
}

void ResultsWindowTest::showResultFileExplainsInAMessageBox() {
    const QString path = dir_.filePath(QStringLiteral("head.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Slit Width                        (cm) =  138.16\r\n");
    }
    QWidget owner;
    QString shown;
    int windowsDuringBox = -1;
    // The box is modal: look at it from inside its own event loop, then close it.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text() + QLatin1Char('\n') + box->informativeText();
        windowsDuringBox = owner.findChildren<ResultsWindow*>().size();
        box->accept();
    });
    QVERIFY(!ResultsWindow::showResultFile(path, &owner));
    QVERIFY2(shown.contains(QLatin1String("head.txt")), qPrintable(shown));
    QVERIFY2(shown.contains(QLatin1String("cut short")), qPrintable(shown));
    QCOMPARE(windowsDuringBox, 0);
    QCOMPARE(owner.findChildren<ResultsWindow*>().size(), 0);

    // A readable file opens a window of its own, owned by the caller's window.
    QVERIFY(WriteRun(path, '.'));
    QPointer<ResultsWindow> window = ResultsWindow::showResultFile(path, &owner);
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    window->close(); // deletes itself
    QTRY_VERIFY(window.isNull());
}

void ResultsWindowTest::exportsWriteImageAndDrawing() {
    const QString path = dir_.filePath(QStringLiteral("export.txt"));
    QVERIFY(WriteRun(path, '.'));
    WindowPtr window(ResultsWindow::open(path, nullptr, nullptr));
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QString png = dir_.filePath(QStringLiteral("charts.png"));
    const QString svg = dir_.filePath(QStringLiteral("charts.svg"));
    QString error;
    QVERIFY2(window->exportPng(png, &error), qPrintable(error));
    QVERIFY2(window->exportSvg(svg, &error), qPrintable(error));

    QImage image(png);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 700 && image.height() >= 500);
    // Not a blank canvas: the drawn curves give many distinct colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));

    // A window that was never shown (the caller may export before showing it) lays its
    // charts out all the same.
    WindowPtr hidden(ResultsWindow::open(path, nullptr, nullptr));
    QVERIFY(hidden);
    const QString hiddenPng = dir_.filePath(QStringLiteral("hidden.png"));
    QVERIFY2(hidden->exportPng(hiddenPng, &error), qPrintable(error));
    QCOMPARE(QImage(hiddenPng).size(), image.size());

    QFile drawing(svg);
    QVERIFY(drawing.open(QIODevice::ReadOnly));
    const QByteArray text = drawing.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("</svg>"));
    QVERIFY(text.contains("<polyline") || text.contains("<path"));
}

void ResultsWindowTest::exportToAMissingFolderFails() {
    const QString path = dir_.filePath(QStringLiteral("nowhere.txt"));
    QVERIFY(WriteRun(path, '.'));
    WindowPtr window(ResultsWindow::open(path, nullptr, nullptr));
    QVERIFY(window);
    const QString missing = dir_.filePath(QStringLiteral("no/such/folder/charts"));
    QString error;
    QVERIFY(!window->exportPng(missing + ".png", &error));
    QVERIFY(error.contains(QLatin1String("charts.png")));
    error.clear();
    QVERIFY(!window->exportSvg(missing + ".svg", &error));
    QVERIFY(error.contains(QLatin1String("charts.svg")));
}

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
