// The main window's file and directory lists on the offscreen platform: what they list, how
// they draw it, and how they follow the folder they show.

#include "app/FormLook.h"
#include "app/LocationControls.h"
#include "app/Main_S.h"
#include "app/Presenter.h"
#include "app/SessionMemory.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/StudyWindow.h"
#include "tests/app/TestFolder.h"
#include "tests/viewer/RunFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SilentPresenter : public Presenter {
public:
    void showMessage(const QString& text) override { events << QStringLiteral("message:") + text; }
    void showError(const QString& text) override { events << QStringLiteral("error:") + text; }
    void showFinished() override { events << QStringLiteral("finished"); }
    QStringList events;
};

void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x\n");
}

QListWidgetItem* ItemNamed(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return list->item(i);
    return nullptr;
}

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

class FileListTests : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> temp_;
    SilentPresenter presenter_;

    QString path(const QString& name) const { return temp_->filePath(name); }
    QByteArray nativeDir() const { return QFile::encodeName(QDir(temp_->path()).canonicalPath()); }

    std::unique_ptr<TForm1> openWindow() {
        auto window = std::make_unique<TForm1>(presenter_, [] { return '.'; });
        window->show();
        return window;
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        presenter_ = SilentPresenter();
        temp_ = std::make_unique<WorkingFolder>();
        QVERIFY(temp_->isValid());
    }

    void cleanup() { temp_.reset(); }

    // The designed lines of the file list were 12 pixels high: underscores and descenders were
    // cut off ("run_q120.txt" read "run q120.txt"), and worse with a larger font.
    void rowsFitTheirFontRatherThanTwelvePixels_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("the window font, 12 px") << 12;
        QTest::newRow("scaled by half, 18 px") << 18;
        QTest::newRow("large, 26 px") << 26;
    }
    void rowsFitTheirFontRatherThanTwelvePixels() {
        QFETCH(int, pixelSize);
        Touch(path(QStringLiteral("run_q120.txt")));
        FileListBox list(nullptr);
        const QFont font = GothicFont(pixelSize);
        list.setFont(font);
        list.resize(200, 120);
        list.setDirectory(temp_->path());
        list.show();
        QCOMPARE(list.names(), QStringList{"run_q120.txt"});
        const QRect row = list.visualItemRect(list.item(0));
        const QFontMetrics metrics(font);
        QVERIFY2(row.height() >= metrics.height(),
                 qPrintable(QStringLiteral("%1 < %2").arg(row.height()).arg(metrics.height())));
        QVERIFY(row.height() >= 12);

        // The underscore and the tail of the q are drawn: dark pixels below the baseline.
        const QImage image = list.viewport()->grab(row).toImage();
        const int textTop = (row.height() - metrics.height()) / 2;
        int below = 0;
        for (int y = textTop + metrics.ascent() + 1; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++below;
        QVERIFY2(below >= 3, qPrintable(QString::number(below)));
    }

    void longNamesTellTheirWholeNameInATooltip() {
        const QString name = QStringLiteral("a_rather_long_result_file_name_for_a_narrow_list.txt");
        Touch(path(name));
        auto window = openWindow();
        QListWidgetItem* item = ItemNamed(window->FileListBox1, name);
        QVERIFY(item);
        QCOMPARE(item->toolTip(), name);
        QCOMPARE(window->FileListBox1->textElideMode(), Qt::ElideMiddle);
    }

    // Names that are not valid in the locale's encoding used to be left out of the list.
    void namesInAnyEncodingAreListedAndOpenThatFile() {
        const QByteArray name = "run_\xE9.txt";
        const QByteArray native = nativeDir() + '/' + name;
        const quorvane::testing::RemovedAtEnd removed(native);
        QVERIFY(quorvane::testing::WriteRunNative(native));
        Touch(path(QStringLiteral("plain.txt")));
        auto window = openWindow();
        FileListBox* files = window->FileListBox1;
        QCOMPARE(files->names(), (QStringList{"plain.txt", QStringLiteral("run_\uFFFD.txt")}));
        QListWidgetItem* item = files->item(1);
        QCOMPARE(item->data(FileListBox::NativeNameRole).toByteArray(), name);
        QVERIFY2(item->toolTip().startsWith(QStringLiteral("run_\\xe9.txt")),
                 qPrintable(item->toolTip()));
        QCOMPARE(files->nativePath(item), native);

        // A double-click opens that very file.
        QSignalSpy activated(files, &FileListBox::fileActivated);
        QCoreApplication::processEvents(); // lay the list out
        const QPoint where = files->visualItemRect(item).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toByteArray(), native);
        quorvane::ResultsWindow* opened = window->resultsWindows().find(native);
        QVERIFY2(opened, qPrintable(presenter_.events.join(QLatin1Char('\n'))));
        QCOMPARE(opened->nativePath(), native);
        QCOMPARE(opened->contents().stations.size(), std::size_t{51});
        opened->close();
    }

    // A folder whose name is not valid in the locale's encoding was left out of the directory
    // list; it is listed, entered by its own bytes, and its files open from there.
    void foldersInAnyEncodingAreListedAndEntered() {
        const QByteArray name = "runs_\xE9";
        const QByteArray folder = nativeDir() + '/' + name;
        const QByteArray run = folder + "/run.txt";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        struct Removed {
            QByteArray folder, run;
            ~Removed() {
                ::unlink(run.constData());
                ::rmdir(folder.constData());
            }
        } removed{folder, run};
        QVERIFY(quorvane::testing::WriteRunNative(run));

        auto window = openWindow();
        DirectoryListBox* dirs = window->DirectoryListBox1;
        QListWidgetItem* line = ItemNamed(dirs, QStringLiteral("runs_\uFFFD"));
        QVERIFY2(line, qPrintable(Lines(dirs).join(QLatin1Char('|'))));
        QCOMPARE(line->data(DirectoryListBox::PathRole).toByteArray(), folder);
        QVERIFY2(line->toolTip().startsWith(QStringLiteral("runs_\\xe9")),
                 qPrintable(line->toolTip()));

        dirs->scrollToItem(line);
        QCoreApplication::processEvents(); // lay the list out
        const QPoint where = dirs->visualItemRect(line).center();
        QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(dirs->nativeDirectory(), folder);
        char here[4096];
        QVERIFY(::getcwd(here, sizeof here) != nullptr);
        QCOMPARE(QByteArray(here), folder);
        // The current line is the folder itself, below the levels leading to it.
        QCOMPARE(dirs->currentItem()->text(), QStringLiteral("runs_\uFFFD"));
        QCOMPARE(dirs->currentItem()->data(DirectoryListBox::PathRole).toByteArray(), folder);

        FileListBox* files = window->FileListBox1;
        QCOMPARE(files->names(), QStringList{"run.txt"});
        QCOMPARE(files->nativePath(files->item(0)), run);
        QVERIFY(quorvane::LooksLikeResultFile(files->nativePath(files->item(0))));
    }

    // A link to /dev/zero was listed (and opened, reading without end); folders, devices,
    // pipes and links to them are not files to open.
    void onlyRegularFilesAreListed() {
        Touch(path(QStringLiteral("a.txt")));
        Touch(path(QStringLiteral(".hidden.txt")));
        QVERIFY(QDir(temp_->path()).mkdir(QStringLiteral("folder")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero"))));
        QVERIFY(QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("folder_link"))));
        QVERIFY(QFile::link(path(QStringLiteral("gone.txt")), path(QStringLiteral("broken.txt"))));
        QVERIFY(QFile::link(path(QStringLiteral("a.txt")), path(QStringLiteral("b_link.txt"))));
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
        auto window = openWindow();
        QCOMPARE(window->FileListBox1->names(), (QStringList{"a.txt", "b_link.txt"}));
    }

    // New files and folders used to appear only after the directory was entered again.
    void listsFollowTheFolderTheyShow() {
        Touch(path(QStringLiteral("old.txt")));
        auto window = openWindow();
        window->FileListBox1->setCurrentRow(0);
        QCOMPARE(window->FileListBox1->names(), QStringList{"old.txt"});

        Touch(path(QStringLiteral("new.txt")));
        QVERIFY(QDir(temp_->path()).mkdir(QStringLiteral("new_folder")));
        QTRY_COMPARE(window->FileListBox1->names(), (QStringList{"new.txt", "old.txt"}));
        QTRY_VERIFY(Lines(window->DirectoryListBox1).contains(QStringLiteral("new_folder")));
        // The selected name stays selected.
        QCOMPARE(window->FileListBox1->currentItem()->text(), QStringLiteral("old.txt"));

        QVERIFY(QFile::remove(path(QStringLiteral("new.txt"))));
        QVERIFY(QDir(temp_->path()).rmdir(QStringLiteral("new_folder")));
        QTRY_COMPARE(window->FileListBox1->names(), QStringList{"old.txt"});
        QTRY_VERIFY(!Lines(window->DirectoryListBox1).contains(QStringLiteral("new_folder")));
    }

    void contextMenuOpensResultFilesAndRecentOnes() {
        QVERIFY(quorvane::testing::WriteRun(path(QStringLiteral("result.txt"))));
        Touch(path(QStringLiteral("notes.txt")));
        SessionMemory memory(path(QStringLiteral("settings/quorvane.conf")));
        memory.addRecentFile(QFile::encodeName(path(QStringLiteral("result.txt"))));
        auto window = openWindow();
        window->setSessionMemory(&memory);
        FileListBox* files = window->FileListBox1;

        std::unique_ptr<QMenu> notes(files->contextMenuFor(ItemNamed(files, "notes.txt")));
        auto* open = notes->findChild<QAction*>(QStringLiteral("openResults"));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("Open results"));
        QVERIFY(!open->isEnabled());

        std::unique_ptr<QMenu> result(files->contextMenuFor(ItemNamed(files, "result.txt")));
        open = result->findChild<QAction*>(QStringLiteral("openResults"));
        QVERIFY(open && open->isEnabled());
        open->trigger();
        QCOMPARE(window->resultsWindows().windows().size(), 1);
        QCOMPARE(presenter_.events, QStringList{});

        // The recent results, most recent first.
        const QList<QAction*> actions = result->actions();
        QMenu* recent = actions.last()->menu();
        QVERIFY(recent && recent->isEnabled());
        QCOMPARE(recent->actions().size(), 1);
        QCOMPARE(recent->actions().first()->text(), path(QStringLiteral("result.txt")));
        window->resultsWindows().windows().first()->close();
    }

    // A study's summary opens from the context menu too, told from other files by its header
    // as a double-click tells it, whatever its name.
    void contextMenuOpensAStudySummary() {
        QFile study(path(QStringLiteral("sweep.dat")));
        QVERIFY(study.open(QIODevice::WriteOnly));
        study.write("row,output,status,message,flow-rate,inlet_pressure_kgf_cm2\n"
                    "1,r_1.txt,finished,,80,95.5\n"
                    "2,r_2.txt,finished,,120,126.8\n");
        study.close();
        auto window = openWindow();
        FileListBox* files = window->FileListBox1;
        std::unique_ptr<QMenu> menu(files->contextMenuFor(ItemNamed(files, "sweep.dat")));
        auto* open = menu->findChild<QAction*>(QStringLiteral("openResults"));
        QVERIFY(open && open->isEnabled());
        open->trigger();
        QCOMPARE(window->resultsWindows().studies().size(), 1);
        QCOMPARE(window->resultsWindows().windows().size(), 0);
        QCOMPARE(presenter_.events, QStringList{});
        window->resultsWindows().studies().first()->close();
    }
};

QTEST_MAIN(FileListTests)
#include "FileListTests.moc"
