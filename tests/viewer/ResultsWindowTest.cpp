#include "app/viewer/ResultsWindow.h"

#include "core/CalculationInputs.h"
#include "core/ResultReader.h"
#include "core/RunSequence.h"

#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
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

#include <functional>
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

// The reason the reader gives for a file it cannot read; empty when it reads.
QString ReaderError(const QString& path) {
    try {
        quorvane::ReadResultFile(QFile::encodeName(path).toStdString());
    } catch (const quorvane::ResultReadError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// Polls every 10 ms for a message box to come up modal and hands it to `look`, which must
// close it; after `limitMs` it closes any message box it finds so that the modal loop of the
// code under test always ends. False when no box came up in time.
class MessageBoxWatcher : public QObject {
public:
    MessageBoxWatcher(std::function<void(QMessageBox*)> look, int limitMs = 10000)
        : look_(std::move(look)), limitMs_(limitMs) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
        clock_.start();
    }
    bool sawBox() const { return sawBox_; }

private:
    void poll() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer_.stop();
            sawBox_ = true;
            look_(box);
            if (box->isVisible())
                box->reject();
            return;
        }
        if (clock_.elapsed() < limitMs_)
            return;
        timer_.stop();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->reject();
    }

    std::function<void(QMessageBox*)> look_;
    int limitMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool sawBox_ = false;
};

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
    QCOMPARE(window->windowTitle(), QFileInfo(path).fileName() + QStringLiteral(" - Results"));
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
    // Every point is a number of the file: the exit rows across the gap, the station rows
    // down the height, pressure referred to the outlet.
    const quorvane::ResultContents& c = window->contents();
    QXYSeries* outletTemperature =
        Series(window->chart(Plot::OutletTemperature), "outletTemperature");
    QXYSeries* outletVelocity = Series(window->chart(Plot::OutletVelocity), "outletVelocity");
    for (int n = 0; n < nodes; ++n) {
        QCOMPARE(outletTemperature->at(n).y(), c.exitRows[static_cast<std::size_t>(n)].temperature);
        QCOMPARE(outletVelocity->at(n).y(), c.exitRows[static_cast<std::size_t>(n)].velocity);
    }
    QXYSeries* pressure = Series(window->chart(Plot::HeightPressure), "heightPressure");
    QVERIFY(pressure);
    QCOMPARE(pressure->count(), stations);
    QCOMPARE(pressure->at(stations - 1).y(), 0.0);
    for (int s = 0; s < stations; ++s) {
        const quorvane::ResultStationRow& row = c.stations[static_cast<std::size_t>(s)];
        QCOMPARE(pressure->at(s), QPointF(row.z, row.pressure));
        for (int col = 0; col < 5; ++col) {
            const auto k = static_cast<std::size_t>(col);
            QCOMPARE(Series(window->chart(Plot::HeightTemperature),
                            QStringLiteral("heightTemperature%1").arg(col))
                         ->at(s),
                     QPointF(row.z, row.temperature[k]));
            QCOMPARE(Series(window->chart(Plot::HeightVelocity),
                            QStringLiteral("heightVelocity%1").arg(col))
                         ->at(s),
                     QPointF(row.z, row.velocity[k]));
        }
    }
}

void ResultsWindowTest::wallsAndAverageAreMarked() {
    const QString path = dir_.filePath(QStringLiteral("marked.txt"));
    QVERIFY(WriteRun(path, '.'));
    WindowPtr window(ResultsWindow::open(path, nullptr, nullptr));
    QVERIFY(window);
    QChart* outlet = window->chart(Plot::OutletTemperature);

    const QString degC = QStringLiteral("\u00B0C");
    struct Level {
        const char* id;
        double value;
        QString legend;
    };
    // The default run: walls at 290 and 280 degC, a flow average of 286.02 degC.
    const Level levels[] = {{"wall1Temperature", 290.0, QStringLiteral("Wall 1 290.0 ") + degC},
                            {"wall2Temperature", 280.0, QStringLiteral("Wall 2 280.0 ") + degC},
                            {"averageTemperature", window->contents().averageTemperature,
                             QStringLiteral("Flow average 286.0 ") + degC}};
    for (const Level& level : levels) {
        QXYSeries* series = Series(outlet, QLatin1String(level.id));
        QVERIFY2(series, level.id);
        QCOMPARE(series->name(), level.legend);
        QCOMPARE(series->count(), 2);
        QCOMPARE(series->at(0), QPointF(0.0, level.value));
        QCOMPARE(series->at(1), QPointF(0.32, level.value)); // across the whole opening
    }
    QXYSeries* marker = Series(window->chart(Plot::HeightTemperature), "averageOutlet");
    QVERIFY(marker);
    QCOMPARE(marker->count(), 1);
    QCOMPARE(marker->at(0), QPointF(50.0, window->contents().averageTemperature));
    QCOMPARE(marker->name(), QStringLiteral("Average 286.0 ") + degC);

    // Axes are titled in the file's units.
    const QString gap = QStringLiteral("Position across the gap y (cm)");
    const QString height = QStringLiteral("Height below the inlet Z (cm)");
    const QString temperature = QStringLiteral("Temperature (%1)").arg(degC);
    const QString velocity = QStringLiteral("Velocity (cm/s)");
    const struct {
        Plot plot;
        QString x;
        QString y;
    } titles[] = {
        {Plot::OutletTemperature, gap, temperature},
        {Plot::OutletVelocity, gap, velocity},
        {Plot::HeightTemperature, height, temperature},
        {Plot::HeightVelocity, height, velocity},
        {Plot::HeightPressure, height, QStringLiteral("Pressure (kgf/cm2)")},
    };
    for (const auto& title : titles) {
        QCOMPARE(AxisTitle(window->chart(title.plot), Qt::Horizontal), title.x);
        QCOMPARE(AxisTitle(window->chart(title.plot), Qt::Vertical), title.y);
    }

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
    qsizetype headEnd = 0;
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
    QCOMPARE(error, ReaderError(path)); // the reader's own words, passed on whole
    QVERIFY2(error.contains(reason), qPrintable(error));
    const QString absent = dir_.filePath(QStringLiteral("absent.txt"));
    QVERIFY(!ResultsWindow::open(absent, nullptr, &error));
    QCOMPARE(error, ReaderError(absent));
    QVERIFY2(error.contains(QLatin1String("does not exist")), qPrintable(error));
}

void ResultsWindowTest::showResultFileExplainsInAMessageBox() {
    const QString path = dir_.filePath(QStringLiteral("head.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Slit Width                        (cm) =  138.16\r\n");
    }
    QWidget owner;
    QString text;
    QString informative;
    qsizetype windowsDuringBox = -1;
    // The box is modal: look at it from inside its own event loop once it is up, then close it.
    const MessageBoxWatcher watcher([&](QMessageBox* box) {
        text = box->text();
        informative = box->informativeText();
        windowsDuringBox = owner.findChildren<ResultsWindow*>().size();
        box->accept();
    });
    QVERIFY(!ResultsWindow::showResultFile(path, &owner));
    QVERIFY(watcher.sawBox());
    QCOMPARE(text, QStringLiteral("The results of head.txt cannot be shown."));
    QCOMPARE(informative, ReaderError(path));
    QVERIFY2(informative.contains(QLatin1String("cut short")), qPrintable(informative));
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

    // The image is the charts area as the window shows it, pixel for pixel.
    auto* area = window->findChild<QWidget*>(QStringLiteral("chartsArea"));
    QVERIFY(area);
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), area->size());
    QCOMPARE(image, area->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The curves are drawn: the colour of every station-row column, of the outlet profiles
    // and of the pressure line is in the image.
    const QRgb curveColours[] = {0xC62828, 0xEF6C00, 0x2E7D32, 0x6A1B9A,
                                 0x1565C0, 0x263238, 0x00695C};
    for (const QRgb colour : curveColours) {
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width() && !found; ++x)
                found = (line[x] & 0xFFFFFF) == colour;
        }
        QVERIFY2(found, qPrintable(QColor(colour).name()));
    }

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
    QVERIFY(text.contains("</svg>"));
    QVERIFY(text.contains(
        QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(area->width()).arg(area->height()).toUtf8()));
    QVERIFY(text.contains("<title>export.txt - Results</title>"));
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
    QCOMPARE(error, QStringLiteral("The image could not be written to %1.png.").arg(missing));
    error.clear();
    QVERIFY(!window->exportSvg(missing + ".svg", &error));
    QCOMPARE(error, QStringLiteral("The drawing could not be written to %1.svg.").arg(missing));
}

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
