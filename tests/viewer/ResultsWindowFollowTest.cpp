// The results window follows its file, and the program keeps one window per file: on the
// offscreen platform, with real runs writing, rewriting and replacing result files.

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/SummaryTable.h"
#include "tests/viewer/RunFiles.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QXYSeries>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using quorvane::Field;
using quorvane::ResultsWindow;
using quorvane::ResultsWindowRegistry;
using quorvane::testing::Overwrite;
using quorvane::testing::ReadBytes;
using quorvane::testing::WriteRun;

namespace {

// The flow rate as the window's summary shows it.
QString ShownFlowRate(const ResultsWindow& window) {
    quorvane::SummaryTable* table = window.summary();
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text().startsWith(QStringLiteral("Flow Rate")))
            return table->item(r, 1)->text();
    return {};
}

// The first `count` lines of `bytes`.
QByteArray FirstLines(const QByteArray& bytes, int count) {
    qsizetype end = 0;
    for (int i = 0; i < count; ++i)
        end = bytes.indexOf('\n', end) + 1;
    return bytes.left(end);
}

} // namespace

class ResultsWindowFollowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QWidget owner_;

    // A run with the given flow rate in `name`, and its bytes.
    QByteArray run(const QString& name, const char* flowRate) {
        const QString path = dir_.filePath(name);
        if (!WriteRun(path, '.', {{Field::FlowRate, flowRate}}))
            return {};
        return ReadBytes(path);
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The window used to keep showing the numbers it read first, whatever became of the file.
    void rewrittenFileIsShownAgain() {
        const QString path = dir_.filePath(QStringLiteral("rewritten.txt"));
        QVERIFY(!run(QStringLiteral("rewritten.txt"), "103.0").isEmpty());
        QPointer<ResultsWindow> window = ResultsWindow::open(path, &owner_, nullptr);
        QVERIFY(window);
        window->show();
        QCOMPARE(ShownFlowRate(*window), QStringLiteral("103.00"));
        const double before = window->contents().averageTemperature;
        QSignalSpy reloaded(window.data(), &ResultsWindow::reloaded);

        // A run writes the file again in place, as the main window's OK does.
        QVERIFY(WriteRun(path, '.', {{Field::FlowRate, "150.0"}}));
        QTRY_COMPARE(ShownFlowRate(*window), QStringLiteral("150.00"));
        QVERIFY(reloaded.count() >= 1);
        QCOMPARE(window->note(), QString());
        QCOMPARE(window->contents().inputs.FlowRate, 150.0);
        QVERIFY(window->contents().averageTemperature != before);
        // The charts are drawn from the new contents.
        const auto* velocity = qobject_cast<QXYSeries*>(
            window->chart(ResultsWindow::Plot::OutletVelocity)->series().first());
        QCOMPARE(velocity->at(10).y(), window->contents().exitRows[10].velocity);
        window->close();
    }

    void fileReplacedUnderItsNameIsShown() {
        const QString path = dir_.filePath(QStringLiteral("replaced.txt"));
        QVERIFY(!run(QStringLiteral("replaced.txt"), "103.0").isEmpty());
        QPointer<ResultsWindow> window = ResultsWindow::open(path, &owner_, nullptr);
        QVERIFY(window);
        // A new file renamed over the old one, as editors and many tools save.
        QVERIFY(!run(QStringLiteral("replacement.tmp"), "90.0").isEmpty());
        QVERIFY(std::rename(
                    QFile::encodeName(dir_.filePath(QStringLiteral("replacement.tmp"))).constData(),
                    QFile::encodeName(path).constData()) == 0);
        QTRY_COMPARE(ShownFlowRate(*window), QStringLiteral("90.00"));
        // And the new file is watched in its turn.
        QVERIFY(WriteRun(path, '.', {{Field::FlowRate, "80.0"}}));
        QTRY_COMPARE(ShownFlowRate(*window), QStringLiteral("80.00"));
        window->close();
    }

    // Caught while a run writes it, the file holds the head alone or part of the body: the
    // window keeps what it showed and says why, until the file is whole again.
    void halfWrittenFileKeepsWhatWasShown_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("empty, just truncated") << 0;
        QTest::newRow("head only") << 21;
        QTest::newRow("half the station rows") << 46;
    }
    void halfWrittenFileKeepsWhatWasShown() {
        QFETCH(int, lines);
        const QString path = dir_.filePath(QStringLiteral("half.txt"));
        const QByteArray whole = run(QStringLiteral("half.txt"), "103.0");
        QVERIFY(!whole.isEmpty());
        QPointer<ResultsWindow> window = ResultsWindow::open(path, &owner_, nullptr);
        QVERIFY(window);
        window->show();
        const double average = window->contents().averageTemperature;

        const QByteArray next = run(QStringLiteral("next.txt"), "120.0");
        QVERIFY(Overwrite(path, FirstLines(next, lines)));
        QTRY_VERIFY(!window->note().isEmpty());
        QVERIFY2(window->note().contains(QStringLiteral("cannot be read")),
                 qPrintable(window->note()));
        QCOMPARE(window->contents().averageTemperature, average);
        QCOMPARE(ShownFlowRate(*window), QStringLiteral("103.00"));
        auto* note = window->findChild<QLabel*>(QStringLiteral("note"));
        QVERIFY(note && note->isVisible());

        QVERIFY(Overwrite(path, next));
        QTRY_COMPARE(ShownFlowRate(*window), QStringLiteral("120.00"));
        QCOMPARE(window->note(), QString());
        QVERIFY(!note->isVisible());
        window->close();
    }

    void removedFileKeepsWhatWasShown() {
        const QString path = dir_.filePath(QStringLiteral("removed.txt"));
        const QByteArray bytes = run(QStringLiteral("removed.txt"), "103.0");
        QPointer<ResultsWindow> window = ResultsWindow::open(path, &owner_, nullptr);
        QVERIFY(window);
        QVERIFY(QFile::remove(path));
        QTRY_VERIFY(window->note().contains(QStringLiteral("does not exist")));
        QCOMPARE(ShownFlowRate(*window), QStringLiteral("103.00"));
        QVERIFY(Overwrite(path, bytes));
        QTRY_COMPARE(window->note(), QString());
        window->close();
    }

    // A name not valid in the locale's encoding cannot be watched by name: the window looks
    // at the file now and then instead.
    void fileWithAnUndecodableNameIsFollowed() {
        const QByteArray path = QFile::encodeName(dir_.path()) + "/run_\xE9\xFF.txt";
        QVERIFY(!quorvane::IsDecodable(path));
        const quorvane::testing::RemovedAtEnd removed(path);
        QVERIFY(quorvane::testing::WriteRunNative(path, '.', {{Field::FlowRate, "103.0"}}));
        QString error;
        QPointer<ResultsWindow> window = ResultsWindow::openNative(path, &owner_, &error);
        QVERIFY2(window, qPrintable(error));
        QCOMPARE(window->nativePath(), path);
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("run_\uFFFD")));
        QVERIFY(quorvane::testing::WriteRunNative(path, '.', {{Field::FlowRate, "95.0"}}));
        QTRY_COMPARE(ShownFlowRate(*window), QStringLiteral("95.00"));
        window->close();
    }

    // Opening a file a second time used to make a second window with the same title.
    void oneWindowPerFile() {
        QVERIFY(!run(QStringLiteral("one.txt"), "103.0").isEmpty());
        QVERIFY(!run(QStringLiteral("two.txt"), "110.0").isEmpty());
        QVERIFY(QFile::link(dir_.filePath(QStringLiteral("one.txt")),
                            dir_.filePath(QStringLiteral("link.txt"))));
        QWidget owner;
        ResultsWindowRegistry registry(&owner);
        QSignalSpy shown(&registry, &ResultsWindowRegistry::shown);
        QString error;
        const QByteArray one = QFile::encodeName(dir_.filePath(QStringLiteral("one.txt")));
        auto* first = qobject_cast<ResultsWindow*>(registry.show(one, &error));
        QVERIFY2(first, qPrintable(error));
        QVERIFY(first->isVisible());

        // The same file by the same name, through a link, or by a relative path: raised.
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        for (const QByteArray& name :
             {one, QFile::encodeName(dir_.filePath(QStringLiteral("link.txt"))),
              QByteArray("one.txt"), QByteArray("./sub/../one.txt")})
            QCOMPARE(registry.show(name, &error), static_cast<quorvane::ViewerWindow*>(first));
        QVERIFY(QDir::setCurrent(saved));
        QCOMPARE(registry.windows().size(), 1);
        QCOMPARE(owner.findChildren<ResultsWindow*>().size(), 1);

        auto* second = qobject_cast<ResultsWindow*>(
            registry.show(QFile::encodeName(dir_.filePath(QStringLiteral("two.txt"))), &error));
        QVERIFY(second && second != first);
        QCOMPARE(registry.windows().size(), 2);
        QCOMPARE(shown.count(), 6);
        QCOMPARE(shown.at(5).at(0).toByteArray(),
                 QFile::encodeName(dir_.filePath(QStringLiteral("two.txt"))));

        // Closed, the file gets a new window when opened again.
        QPointer<ResultsWindow> closing = first;
        first->close();
        QCOMPARE(registry.find(one), nullptr);
        auto* again = qobject_cast<ResultsWindow*>(registry.show(one, &error));
        QVERIFY(again);
        QTRY_VERIFY(closing.isNull());
        QCOMPARE(registry.find(one), again);
        QCOMPARE(registry.windows().size(), 2);

        // A file that cannot be read: no window, and the reason.
        QVERIFY(
            !registry.show(QFile::encodeName(dir_.filePath(QStringLiteral("absent.txt"))), &error));
        QVERIFY2(error.contains(QStringLiteral("does not exist")), qPrintable(error));
        QCOMPARE(registry.windows().size(), 2);
    }
};

QTEST_MAIN(ResultsWindowFollowTest)
#include "ResultsWindowFollowTest.moc"
