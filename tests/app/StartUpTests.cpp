// Start-up of the desktop program: its command line, the directory it starts in, what it
// remembers between starts, and the results windows of files named on the command line.

#include "app/LocationControls.h"
#include "app/Main_S.h"
#include "app/Presenter.h"
#include "app/SessionMemory.h"
#include "app/StartArguments.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/StudyWindow.h"
#include "tests/app/RecordingPresenter.h"
#include "tests/viewer/RunFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(StartRequest::Action)

class StartUpTests : public QObject {
    Q_OBJECT

private:
    QTemporaryDir temp_;
    QString path(const QString& name) const { return temp_.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(temp_.isValid()); }

    void commandLine_data() {
        using Args = std::vector<std::string>;
        using A = StartRequest::Action;
        QTest::addColumn<Args>("arguments");
        QTest::addColumn<A>("action");
        QTest::addColumn<Args>("files");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << Args{} << A::Run << Args{} << "";
        QTest::newRow("two files")
            << Args{"a.txt", "dir/b.txt"} << A::Run << Args{"a.txt", "dir/b.txt"} << "";
        QTest::newRow("version") << Args{"--version"} << A::Version << Args{} << "";
        QTest::newRow("help after a file")
            << Args{"a.txt", "--help"} << A::Help << Args{"a.txt"} << "";
        QTest::newRow("short help") << Args{"-h"} << A::Help << Args{} << "";
        QTest::newRow("help wins over a bad option")
            << Args{"--bogus", "--help"} << A::Help << Args{} << "unknown option '--bogus'";
        QTest::newRow("names after --")
            << Args{"--", "--version", "-h"} << A::Run << Args{"--version", "-h"} << "";
        QTest::newRow("unknown option")
            << Args{"a.txt", "-x", "--y"} << A::Error << Args{"a.txt"} << "unknown option '-x'";
        QTest::newRow("a lone dash is a name") << Args{"-"} << A::Run << Args{"-"} << "";
    }
    void commandLine() {
        QFETCH(std::vector<std::string>, arguments);
        QFETCH(StartRequest::Action, action);
        QFETCH(std::vector<std::string>, files);
        QFETCH(QString, error);
        const StartRequest request = ReadStartArguments(arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.files, files);
        QCOMPARE(QString::fromStdString(request.error), error);
    }

    void helpNamesEveryOption() {
        const QString help = QString::fromStdString(StartHelpText());
        QVERIFY(help.startsWith(QStringLiteral("Usage: quorvane [OPTION]... [FILE]...\n")));
        for (const char* option : {"-h, --help", "--version", "--  "})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    void startDirectory_data() {
        QTest::addColumn<QString>("startedIn");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("expected");
        const QString home = temp_.path();
        const QString work = temp_.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        QTest::newRow("from the desktop, back to where it was") << home << work << work;
        QTest::newRow("from the desktop, home with a slash") << home + "/" << work << work;
        QTest::newRow("from a terminal elsewhere, stays") << work << home << work;
        QTest::newRow("nothing remembered") << home << "" << home;
        QTest::newRow("remembered folder gone") << home << temp_.filePath("gone") << home;
        QTest::newRow("remembered is a file") << home << temp_.filePath("plain.txt") << home;
    }
    void startDirectory() {
        QFETCH(QString, startedIn);
        QFETCH(QString, remembered);
        QFETCH(QString, expected);
        QFile plain(temp_.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QCOMPARE(QDir::cleanPath(StartDirectory(startedIn, temp_.path(), remembered)),
                 QDir::cleanPath(expected));
    }

    void sessionMemoryKeepsTheLastDirectoryAndRecentFiles() {
        const QString ini = path(QStringLiteral("memory/quorvane.conf"));
        {
            SessionMemory memory(ini);
            QCOMPARE(memory.lastDirectory(), QString());
            QCOMPARE(memory.recentFiles(), QList<QByteArray>{});
            memory.setLastDirectory(QStringLiteral("/data/runs"));
            for (int i = 1; i <= 10; ++i)
                memory.addRecentFile("/data/run_" + QByteArray::number(i) + ".txt");
            memory.addRecentFile("/data/run_5.txt"); // again: to the front, not twice
            memory.addRecentFile("/data/r\xE9sultat.txt");
        }
        SessionMemory again(ini); // as at the next start
        QCOMPARE(again.lastDirectory(), QStringLiteral("/data/runs"));
        const QList<QByteArray> expected{
            "/data/r\xE9sultat.txt", "/data/run_5.txt", "/data/run_10.txt", "/data/run_9.txt",
            "/data/run_8.txt",       "/data/run_7.txt", "/data/run_6.txt",  "/data/run_4.txt"};
        QCOMPARE(again.recentFiles(), expected);
        QCOMPARE(again.recentFiles().size(), SessionMemory::kRecentFileCount);
    }

    // `quorvane FILE...` used to ignore its files.
    void filesNamedOnTheCommandLineOpenTheirWindows() {
        QVERIFY(quorvane::testing::WriteRun(path(QStringLiteral("a.txt"))));
        QVERIFY(quorvane::testing::WriteRun(path(QStringLiteral("b.txt")), '.',
                                            {{quorvane::Field::FlowRate, "90.0"}}));
        RecordingPresenter presenter;
        TForm1 window(presenter, [] { return '.'; });
        window.show();
        const QByteArray a = QFile::encodeName(path(QStringLiteral("a.txt")));
        QVERIFY(window.openResultFile(a));
        QVERIFY(window.openResultFile(QFile::encodeName(path(QStringLiteral("b.txt")))));
        QVERIFY(window.openResultFile(a)); // named twice: one window
        QVERIFY(!window.openResultFile(QFile::encodeName(path(QStringLiteral("missing.txt")))));
        QCOMPARE(window.resultsWindows().windows().size(), 2);
        QCOMPARE(window.resultsWindows().find(a)->contents().inputs.FlowRate, 103.0);
        QCOMPARE(presenter.events,
                 QStringList{"message:The results of missing.txt cannot be shown. The file "
                             "cannot be opened: it does not exist."});
        for (quorvane::ResultsWindow* results : window.resultsWindows().windows()) {
            QVERIFY(results->isVisible());
            QCOMPARE(results->parentWidget(), &window);
        }
    }

    // `quorvane study.csv` opens the study's chart, told from a result file by its header.
    void aStudyNamedOnTheCommandLineOpensItsWindow() {
        const QString study = path(QStringLiteral("study.csv"));
        QFile file(study);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("row,output,status,message,flow-rate,material,inlet_pressure_kgf_cm2\n"
                   "1,r_001.txt,finished,,80,,95.03\n"
                   "2,r_002.txt,finished,,120,,126.81\n");
        file.close();
        RecordingPresenter presenter;
        TForm1 window(presenter, [] { return '.'; });
        window.show();
        const QByteArray native = QFile::encodeName(study);
        QVERIFY(window.openResultFile(native));
        QVERIFY(window.openResultFile(native)); // named twice: one window
        QCOMPARE(window.resultsWindows().studies().size(), 1);
        QCOMPARE(window.resultsWindows().windows().size(), 0);
        quorvane::StudyWindow* shown = window.resultsWindows().findStudy(native);
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->parentWidget(), &window);
        QCOMPARE(shown->shownCases(), 2);
        QCOMPARE(presenter.events, QStringList{});
    }

    void mainWindowRemembersItsDirectoryAndTheFilesOpened() {
        QVERIFY(QDir(temp_.path()).mkpath(QStringLiteral("runs")));
        const QString runs = QDir(temp_.filePath(QStringLiteral("runs"))).canonicalPath();
        QVERIFY(quorvane::testing::WriteRun(runs + QStringLiteral("/r.txt")));
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(temp_.path()));
        SessionMemory memory(path(QStringLiteral("remember/quorvane.conf")));
        RecordingPresenter presenter;
        {
            TForm1 window(presenter, [] { return '.'; });
            window.setSessionMemory(&memory);
            QCOMPARE(memory.lastDirectory(), QDir::currentPath()); // where it started
            QVERIFY(window.DirectoryListBox1->changeDirectory(runs));
            QCOMPARE(memory.lastDirectory(), runs);
            QVERIFY(window.openResultFile("r.txt"));
            QCOMPARE(memory.recentFiles(), QList<QByteArray>{QFile::encodeName(runs + "/r.txt")});
        }
        QVERIFY(QDir::setCurrent(saved));
    }
};

QTEST_MAIN(StartUpTests)
#include "StartUpTests.moc"
