// A results window comparing several result files, on the offscreen platform: each file's
// curves in its own colour with the legend naming the files, the summary side by side, files
// added by name or dropped on the window, removed, and followed like the window's own.

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/StudyWindow.h"
#include "app/viewer/SummaryTable.h"
#include "charts/ChartElements.h"
#include "charts/ChartGrid.h"
#include "tests/viewer/RunFiles.h"

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>

#include <memory>

using quorvane::Field;
using quorvane::ResultsWindow;
using quorvane::testing::WriteRun;
using Plot = quorvane::ResultsWindow::Plot;

namespace {

struct WindowDeleter {
    void operator()(ResultsWindow* w) const { delete w; }
};
using WindowPtr = std::unique_ptr<ResultsWindow, WindowDeleter>;

QXYSeries* Series(QChart* chart, const QString& id) {
    for (QAbstractSeries* s : chart->series())
        if (s->objectName() == id)
            return qobject_cast<QXYSeries*>(s);
    return nullptr;
}

// The names of the series the legend shows, in its order.
QStringList LegendNames(QChart* chart) {
    QStringList names;
    for (QAbstractSeries* s : chart->series())
        if (quorvane::IsInLegend(s))
            names.append(s->name());
    return names;
}

// The values the summary shows for the quantity that starts with `quantity`, one per file.
QStringList SummaryValues(const ResultsWindow& window, const QString& quantity) {
    quorvane::SummaryTable* table = window.summary();
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->item(r, 0)->text().startsWith(quantity))
            continue;
        QStringList values;
        for (int c = 1; c < table->columnCount(); ++c)
            values.append(table->item(r, c) ? table->item(r, c)->text() : QString());
        return values;
    }
    return {QStringLiteral("<no row %1>").arg(quantity)};
}

QStringList Headings(const quorvane::SummaryTable* table) {
    QStringList headings;
    for (int c = 0; c < table->columnCount(); ++c)
        headings.append(table->horizontalHeaderItem(c)->text());
    return headings;
}

} // namespace

class ResultsOverlayTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString run(const QString& name, const char* flowRate) {
        const QString path = dir_.filePath(name);
        return WriteRun(path, '.', {{Field::FlowRate, flowRate}}) ? path : QString();
    }
    WindowPtr open(const QString& path) {
        QString error;
        WindowPtr window(ResultsWindow::open(path, nullptr, &error));
        if (!window)
            qWarning("%s", qPrintable(error));
        return window;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Files of one geometry share its axis across the gap and, where they agree, its walls: two
    // tubes their one wall. A tube beside a slit has an axis titled for both and no wall
    // marked, since a tube's wall is neither of the slit's.
    void theAxisAcrossTheGapAndTheWallsFollowTheGeometries() {
        const auto tube = [&](const QString& name, const char* radius) {
            const QString path = dir_.filePath(name);
            return WriteRun(path, '.',
                            {{Field::Geometry, "tube"},
                             {Field::Radius, radius},
                             {Field::Length, "30"},
                             {Field::WallTemperature, "275"}})
                       ? path
                       : QString();
        };
        const auto walls = [](QChart* chart) {
            QStringList names;
            for (QAbstractSeries* s : chart->series())
                if (s->objectName().startsWith(QLatin1String("wall")))
                    names << s->name();
            return names;
        };
        const auto axisTitle = [](QChart* chart) {
            return qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first())->titleText();
        };
        WindowPtr window = open(tube(QStringLiteral("narrow.txt"), "0.6"));
        QVERIFY(window);
        QVERIFY(window->addFile(QFile::encodeName(tube(QStringLiteral("wide.txt"), "0.8"))));
        QChart* outlet = window->chart(Plot::OutletTemperature);
        QCOMPARE(axisTitle(outlet), QStringLiteral("Radius from the axis r (cm)"));
        QCOMPARE(walls(outlet), QStringList{QStringLiteral("Wall 275.0 \u00B0C")});
        // Each profile over its own radius.
        QCOMPARE(Series(outlet, "outletTemperature@0")->points().last().x(), 0.6);
        QCOMPARE(Series(outlet, "outletTemperature@1")->points().last().x(), 0.8);

        QVERIFY(window->addFile(QFile::encodeName(run(QStringLiteral("slit.txt"), "103.0"))));
        outlet = window->chart(Plot::OutletTemperature);
        QCOMPARE(axisTitle(outlet), QStringLiteral("Position across the gap (cm)"));
        QCOMPARE(walls(outlet), QStringList{});
    }

    // With five files and more, the legend ran out of height and left the last files unnamed,
    // and the summary's quantities were squeezed to "..." beside the files' values.
    void mendedManyFilesAreAllNamedAndTheirQuantitiesReadable() {
        WindowPtr window = open(run(QStringLiteral("m1.txt"), "80.0"));
        QVERIFY(window);
        QStringList names = {"m1.txt"};
        for (int f = 2; f <= 6; ++f) {
            const QString name = QStringLiteral("m%1.txt").arg(f);
            QString error;
            QVERIFY2(window->addFile(
                         QFile::encodeName(run(name, QByteArray::number(80 + 5 * f).constData())),
                         &error),
                     qPrintable(error));
            names.append(name);
        }
        window->resize(900, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Each file once, the walls they share, and no per-file averages beyond three files.
        QCOMPARE(LegendNames(window->chart(Plot::OutletTemperature)),
                 (names + QStringList{"Wall 1 290.0 \u00B0C", "Wall 2 280.0 \u00B0C"}));
        // The averages are still drawn.
        QVERIFY(Series(window->chart(Plot::OutletTemperature), "averageTemperature@5"));
        quorvane::SummaryTable* table = window->summary();
        QCOMPARE(table->columnCount(), 7);
        const int needed = static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(0);
        QVERIFY2(table->columnWidth(0) >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(table->columnWidth(0)).arg(needed)));
    }

    void twoFilesGiveTwoSeriesPerChartNamedByTheFiles() {
        WindowPtr window = open(run(QStringLiteral("a.txt"), "103.0"));
        QVERIFY(window);
        const QString b = run(QStringLiteral("b.txt"), "90.0");
        QString error;
        QVERIFY2(window->addFile(QFile::encodeName(b), &error), qPrintable(error));
        QCOMPARE(window->fileNames(), (QStringList{"a.txt", "b.txt"}));
        const quorvane::ResultContents second = quorvane::ReadResultFile(b.toStdString());
        const quorvane::ResultContents* contents[] = {&window->contents(), &second};

        // Across the gap: one profile per file, each the file's own exit rows.
        for (const auto& [plot, id] : {std::pair{Plot::OutletTemperature, "outletTemperature"},
                                       std::pair{Plot::OutletVelocity, "outletVelocity"}}) {
            QChart* chart = window->chart(plot);
            for (int f = 0; f < 2; ++f) {
                QXYSeries* series = Series(chart, QStringLiteral("%1@%2").arg(id).arg(f));
                QVERIFY2(series, id);
                QCOMPARE(series->name(),
                         f == 0 ? QStringLiteral("a.txt") : QStringLiteral("b.txt"));
                QCOMPARE(series->count(), contents[f]->nodeCount());
                for (int n = 0; n < series->count(); ++n) {
                    const quorvane::ResultExitRow& row = contents[f]->exitRows[std::size_t(n)];
                    QCOMPARE(series->at(n).y(),
                             plot == Plot::OutletTemperature ? row.temperature : row.velocity);
                }
            }
            QVERIFY(chart->legend()->isVisible());
        }
        // The two files differ in their colours, and the flow of 103 is the faster.
        QChart* velocity = window->chart(Plot::OutletVelocity);
        QVERIFY(Series(velocity, "outletVelocity@0")->pen().color() !=
                Series(velocity, "outletVelocity@1")->pen().color());
        QVERIFY(Series(velocity, "outletVelocity@0")->at(10).y() >
                Series(velocity, "outletVelocity@1")->at(10).y());
        // Both files hold the walls at the same temperatures: marked once.
        QCOMPARE(LegendNames(window->chart(Plot::OutletTemperature)),
                 (QStringList{"a.txt", "a.txt average 286.0 \u00B0C", "b.txt",
                              "b.txt average 285.9 \u00B0C", "Wall 1 290.0 \u00B0C",
                              "Wall 2 280.0 \u00B0C"}));
        QCOMPARE(LegendNames(window->chart(Plot::HeightPressure)), (QStringList{"a.txt", "b.txt"}));

        // Down the height: ten curves, the legend naming each file once and each place once.
        QChart* height = window->chart(Plot::HeightTemperature);
        for (int f = 0; f < 2; ++f)
            for (int col = 0; col < 5; ++col) {
                QXYSeries* series =
                    Series(height, QStringLiteral("heightTemperature%1@%2").arg(col).arg(f));
                QVERIFY(series);
                QCOMPARE(series->count(), contents[f]->stationCount());
                QCOMPARE(series->at(3).y(), contents[f]->stations[3].temperature[std::size_t(col)]);
                QVERIFY(!quorvane::IsInLegend(series));
            }
        QCOMPARE(LegendNames(height),
                 (QStringList{"a.txt", "b.txt", "T0 wall 1", "T25 y=0.08 cm", "T50 y=0.16 cm",
                              "T75 y=0.24 cm", "T100 wall 2"}));

        // The summary side by side, under the files' names.
        QCOMPARE(Headings(window->summary()), (QStringList{"Quantity", "a.txt", "b.txt"}));
        QCOMPARE(SummaryValues(*window, QStringLiteral("Flow Rate")),
                 (QStringList{"103.00", "90.00"}));
        QVERIFY(
            window->summary()->text(true).startsWith(QStringLiteral("Quantity\ta.txt\tb.txt\n")));
        auto* files = window->findChild<QListWidget*>(QStringLiteral("files"));
        QCOMPARE(files->count(), 2);

        // Removed (chosen in the list of files), the window is as it was with its own file
        // alone.
        auto* remove = window->findChild<QPushButton*>(QStringLiteral("removeFile"));
        files->setCurrentRow(0);
        QVERIFY(!remove->isEnabled()); // the window's own file stays
        files->setCurrentRow(1);
        QVERIFY(remove->isEnabled());
        remove->click();
        QCOMPARE(window->files().size(), 1);
        QVERIFY(Series(window->chart(Plot::OutletVelocity), QStringLiteral("outletVelocity")));
        QCOMPARE(window->chart(Plot::OutletVelocity)->series().size(), 1);
        QCOMPARE(Headings(window->summary()), (QStringList{"Quantity", "Value"}));
        QCOMPARE(SummaryValues(*window, QStringLiteral("Flow Rate")), QStringList{"103.00"});
        // The window's own file stays.
        QVERIFY(!window->removeFile(window->nativePath()));
    }

    void filesDroppedOnTheWindowAreAdded() {
        WindowPtr window = open(run(QStringLiteral("dropped-on.txt"), "103.0"));
        QVERIFY(window);
        const QString c = run(QStringLiteral("c.txt"), "80.0");
        const QString d = run(QStringLiteral("d.txt"), "120.0");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(c), QUrl::fromLocalFile(d)});
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &drop);
        QCOMPARE(window->fileNames(), (QStringList{"dropped-on.txt", "c.txt", "d.txt"}));
        QCOMPARE(SummaryValues(*window, QStringLiteral("Flow Rate")),
                 (QStringList{"103.00", "80.00", "120.00"}));
        // A study's summary dropped is no run to compare: it opens in its own window.
        QFile study(dir_.filePath(QStringLiteral("dropped-study.csv")));
        QVERIFY(study.open(QIODevice::WriteOnly));
        study.write("row,output,status,message,flow-rate,inlet_pressure_kgf_cm2\n"
                    "1,r_001.txt,finished,,80,95\n");
        study.close();
        QMimeData summary;
        summary.setUrls({QUrl::fromLocalFile(study.fileName())});
        QDragEnterEvent enterStudy(QPoint(300, 300), Qt::CopyAction, &summary, Qt::LeftButton,
                                   Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enterStudy);
        QDropEvent dropStudy(QPointF(300, 300), Qt::CopyAction, &summary, Qt::LeftButton,
                             Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &dropStudy);
        QCOMPARE(window->files().size(), 3);
        quorvane::StudyWindow* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<quorvane::StudyWindow*>(w))
                opened = s;
        QVERIFY(opened);
        QVERIFY(opened->isVisible());
        QCOMPARE(opened->shownCases(), 1);
        delete opened;

        // Text that names no file is refused.
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QDragEnterEvent other(QPoint(300, 300), Qt::CopyAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
        other.ignore();
        QCoreApplication::sendEvent(window.get(), &other);
        QVERIFY(!other.isAccepted());
    }

    void filesThatCannotBeAddedSayWhy() {
        const QString own = run(QStringLiteral("own.txt"), "103.0");
        WindowPtr window = open(own);
        QVERIFY(window);
        QFile plain(dir_.filePath(QStringLiteral("notes.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a result file\n");
        plain.close();
        QString error;
        QVERIFY(!window->addFile(QFile::encodeName(own), &error));
        QCOMPARE(error, QStringLiteral("own.txt is shown in this window already."));
        QVERIFY(!window->addFile(QFile::encodeName(plain.fileName()), &error));
        QVERIFY2(error.startsWith(QStringLiteral("notes.txt cannot be added. ")),
                 qPrintable(error));
        QVERIFY(!window->addFile(QFile::encodeName(dir_.filePath("missing.txt")), &error));
        QVERIFY2(error.contains(QStringLiteral("does not exist")), qPrintable(error));
        // Up to one file per colour.
        for (int i = 1; i < ResultsWindow::kMostFiles; ++i)
            QVERIFY(window->addFile(
                QFile::encodeName(run(QStringLiteral("many%1.txt").arg(i), "100.0")), &error));
        QVERIFY(!window->addFile(QFile::encodeName(run(QStringLiteral("one-more.txt"), "100.0")),
                                 &error));
        QCOMPARE(error, QStringLiteral("one-more.txt cannot be added: a window compares up to 8 "
                                       "files."));
        QCOMPARE(window->files().size(), ResultsWindow::kMostFiles);
    }

    // An added file is followed like the window's own: a new run into it shows at once, and a
    // file caught half-written keeps what was shown, with a note naming the file.
    void addedFileIsFollowed() {
        WindowPtr window = open(run(QStringLiteral("base.txt"), "103.0"));
        QVERIFY(window);
        const QString added = run(QStringLiteral("added.txt"), "90.0");
        QVERIFY(window->addFile(QFile::encodeName(added)));
        QVERIFY(WriteRun(added, '.', {{Field::FlowRate, "80.0"}}));
        QTRY_COMPARE(SummaryValues(*window, QStringLiteral("Flow Rate")),
                     (QStringList{"103.00", "80.00"}));
        QVERIFY(quorvane::testing::Overwrite(added, "Slit Width"));
        QTRY_VERIFY(
            window->note().startsWith(QStringLiteral("added.txt: The file cannot be read")));
        QCOMPARE(SummaryValues(*window, QStringLiteral("Flow Rate")),
                 (QStringList{"103.00", "80.00"}));
        QVERIFY(WriteRun(added, '.', {{Field::FlowRate, "95.0"}}));
        QTRY_COMPARE(window->note(), QString());
        QCOMPARE(SummaryValues(*window, QStringLiteral("Flow Rate")),
                 (QStringList{"103.00", "95.00"}));
    }

    void filesOfTheSameNameAreToldApartByTheirFolders() {
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("x/same")));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("y/same")));
        const QStringList names = quorvane::DistinctNames(
            {"/data/x/same/run.txt", "/data/y/same/run.txt", "/data/other.txt"});
        QCOMPARE(names, (QStringList{"x/same/run.txt", "y/same/run.txt", "other.txt"}));
        WindowPtr window = open(run(QStringLiteral("x/same/run.txt"), "103.0"));
        QVERIFY(window);
        QVERIFY(window->addFile(QFile::encodeName(run(QStringLiteral("y/same/run.txt"), "90.0"))));
        QCOMPARE(window->chart(Plot::HeightPressure)->series().at(0)->name(),
                 QStringLiteral("x/same/run.txt"));
    }

    void exportDrawsEveryFile() {
        WindowPtr window = open(run(QStringLiteral("e1.txt"), "103.0"));
        QVERIFY(window);
        QVERIFY(window->addFile(QFile::encodeName(run(QStringLiteral("e2.txt"), "90.0"))));
        const QString svg = dir_.filePath(QStringLiteral("overlay.svg"));
        QString error;
        QVERIFY2(window->exportSvg(svg, &error), qPrintable(error));
        const QByteArray drawing = quorvane::testing::ReadBytes(svg);
        QVERIFY(drawing.contains("e1.txt"));
        QVERIFY(drawing.contains("e2.txt"));
    }
};

QTEST_MAIN(ResultsOverlayTest)
#include "ResultsOverlayTest.moc"
