// The main window and the finish dialog on the offscreen platform. Message boxes and the
// finish dialog are replaced by a recorder, so every run ends without a modal loop.

#include "app/BevelPanel.h"
#include "app/F_Form.h"
#include "app/FormLook.h"
#include "app/HelpWindow.h"
#include "app/LocationControls.h"
#include "app/Main_S.h"
#include "app/MaterialInForce.h"
#include "app/Presenter.h"
#include "app/SlitPicture.h"
#include "app/StudyDialog.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/StudyWindow.h"
#include "tests/app/RecordingPresenter.h"
#include "tests/app/TestFolder.h"
#include "widgets/CaptionedBox.h"

#include "core/CalculationInputs.h"
#include "core/ResultFile.h"
#include "core/ResultReader.h"
#include "core/RunSequence.h"
#include "core/material/MaterialData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString Canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// A dark desktop theme: light text on dark grey.
QPalette DarkPalette() {
    return QPalette(QColor(60, 63, 65), QColor(43, 43, 43));
}

// True when every pixel of `image` is the button face or a blend of it with `ink`: text in
// that colour on the forms' own background, nothing of a theme's.
bool OnlyFaceAnd(const QImage& image, const QColor& ink) {
    const QColor face = ButtonFaceColour();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The blend t of ink over face, from the channel where they differ most.
            const auto channel = [](const QColor& c, int k) {
                return k == 0 ? c.red() : k == 1 ? c.green() : c.blue();
            };
            int k = 0;
            for (int j = 1; j < 3; ++j)
                if (qAbs(channel(ink, j) - channel(face, j)) >
                    qAbs(channel(ink, k) - channel(face, k)))
                    k = j;
            const double t = double(channel(pixel, k) - channel(face, k)) /
                             double(channel(ink, k) - channel(face, k));
            for (int j = 0; j < 3; ++j) {
                const double expected = channel(face, j) + t * (channel(ink, j) - channel(face, j));
                if (t < -0.02 || t > 1.02 || qAbs(channel(pixel, j) - expected) > 12)
                    return false;
            }
        }
    }
    return true;
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

class WindowTests : public QObject {
    Q_OBJECT

private:
    // A shown main window on the recorder, with the given decimal separator.
    std::unique_ptr<TForm1> openWindow(char separator = '.') {
        separator_ = separator;
        auto window = std::make_unique<TForm1>(presenter_, [this] { return separator_; });
        window->show();
        return window;
    }
    static bool activate(QWidget* window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    QString tempPath() const { return Canonical(temp_->path()); }

    RecordingPresenter presenter_;
    char separator_ = '.';
    std::unique_ptr<WorkingFolder> temp_;

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        presenter_ = RecordingPresenter();
        temp_ = std::make_unique<WorkingFolder>();
        QVERIFY(temp_->isValid());
    }

    void cleanup() { temp_.reset(); }

    void titleFromExecutableName_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("program") << "/usr/bin/quorvane"
                                 << "Quorvane";
        QTest::newRow("upper case, extension") << "QUORVANE.EXE"
                                               << "Quorvane";
        QTest::newRow("up to first stop") << "slit.flow.bin"
                                          << "Slit";
    }
    void titleFromExecutableName() {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(quorvane::TitleFromExecutableName(fileName), title);
    }

    // The form keeps its designed 686 x 487 pixels between the menu bar and the status bar.
    void windowIsFixedSize() {
        auto window = openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
        auto* form = window->findChild<QWidget*>(QStringLiteral("FormArea"));
        QVERIFY(form);
        QCOMPARE(form->geometry(), QRect(0, 0, 686, 487));
        auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("formScroll"));
        QCOMPARE(scroll->geometry(),
                 QRect(QPoint(0, window->menuBar()->height()), QSize(686, 487)));
        QCOMPARE(window->statusBar()->geometry().top(), scroll->geometry().bottom() + 1);
        const QSize whole(686, window->menuBar()->height() + 487 + window->statusBar()->height());
        QCOMPARE(window->size(), whole);
        QCOMPARE(window->minimumSize(), whole);
        QCOMPARE(window->maximumSize(), whole);
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
    }

    // On a screen lower than the form and its bars (1366 x 768 at 150 % leaves 910 x 512
    // pixels of the program's) the form scrolls and the window fits; elsewhere it is whole.
    void windowFitsTheScreen_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("1366 x 768 at 100 %") << QSize(1366, 738) << QSize(686, 531);
        QTest::newRow("1366 x 768 at 150 %") << QSize(910, 492) << QSize(700, 452);
        QTest::newRow("narrow and low") << QSize(600, 400) << QSize(600, 360);
        QTest::newRow("exactly enough") << QSize(686, 571) << QSize(686, 531);
    }
    void windowFitsTheScreen() {
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        QCOMPARE(FormWindowSize(QSize(686, 531), available, 14), expected);
    }

    void controlsAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 686, 487);
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(26, 13, 343, 461);
        QTest::newRow("Panel2") << "Panel2" << QRect(389, 23, 283, 195);
        QTest::newRow("Image1") << "Image1" << QRect(4, 4, 275, 187);
        QTest::newRow("Panel3") << "Panel3" << QRect(387, 237, 286, 49);
        QTest::newRow("Label18") << "Label18" << QRect(13, 16, 99, 16);
        QTest::newRow("Edit18") << "Edit18" << QRect(147, 16, 111, 20);
        QTest::newRow("DriveComboBox1") << "DriveComboBox1" << QRect(387, 307, 139, 18);
        QTest::newRow("DirectoryListBox1") << "DirectoryListBox1" << QRect(390, 330, 139, 90);
        QTest::newRow("FileListBox1") << "FileListBox1" << QRect(545, 303, 129, 116);
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(416, 438, 100, 34);
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(546, 437, 100, 34);
        QTest::newRow("Edit1") << "Edit1" << QRect(247, 19, 80, 23);
        QTest::newRow("Edit8") << "Edit8" << QRect(247, 198, 80, 23);
        QTest::newRow("Edit16") << "Edit16" << QRect(247, 403, 80, 23);
        QTest::newRow("Edit17") << "Edit17" << QRect(247, 429, 80, 23);
    }
    void controlsAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto window = openWindow();
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        QCOMPARE(control->geometry(), geometry);
    }

    void fieldsStartWithDefaultTexts_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("full stop")
            << '.' << QStringList{"138.16", "0.32",   "50.0",  "103.0",   "20",     "50",
                                  "13.8",   ".42",    "0.3",   "10370.0", "-18.58", "0.96",
                                  ".68",    ".00052", "290.0", "280.0",   "285.0",  "result.txt"};
        QTest::newRow("comma") << ','
                               << QStringList{"138,16", "0,32",  "50,0",      "103,0",  "20",
                                              "50",     "13,8",  ",42",       "0,3",    "10370,0",
                                              "-18,58", "0,96",  ",68",       ",00052", "290,0",
                                              "280,0",  "285,0", "result.txt"};
    }
    void fieldsStartWithDefaultTexts() {
        QFETCH(char, separator);
        QFETCH(QStringList, texts);
        auto window = openWindow(separator);
        for (int number = 1; number <= 18; ++number) {
            QCOMPARE(window->Edit(number)->text(), texts[number - 1]);
            const bool disabled = number >= 7 && number <= 11;
            QCOMPARE(window->Edit(number)->isEnabled(), !disabled);
        }
    }

    // Under a comma the defaults must convert: a run straight after start-up finishes.
    void defaultsRunUnderCommaSeparator() {
        auto window = openWindow(',');
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        QVERIFY(ReadAll(QStringLiteral("result.txt")).contains("138,16"));
    }

    // Geometry... chooses a tube: the slit's three labels and the two wall temperatures' say
    // they are not used (a tube's one wall is set in the dialog), the run writes a tube's file,
    // and choosing the slit again restores all five.
    void geometryCommandRunsATubeAndTheSlitReturns() {
        auto window = openWindow();
        const QStringList unusedByTube = {QStringLiteral("(Slit Width: not used)"),
                                          QStringLiteral("(Slit Opening: not used)"),
                                          QStringLiteral("(Slit Height: not used)"),
                                          QStringLiteral("(Wall Temperature - 1: not used)"),
                                          QStringLiteral("(Wall Temperature - 2: not used)")};
        QList<QLabel*> labels;
        for (const int number : {1, 2, 3, 15, 16})
            labels.append(window->findChild<QLabel*>(QStringLiteral("Label%1").arg(number)));
        QVERIFY(!labels.contains(nullptr));
        QStringList slitCaptions;
        for (QLabel* label : labels)
            slitCaptions.append(label->text());
        QCOMPARE(slitCaptions[3], QStringLiteral("Wall Temperature - 1 (degC)"));
        const auto captions = [&] {
            QStringList texts;
            for (QLabel* label : labels)
                texts.append(label->text());
            return texts;
        };
        const auto choose = [&](const QString& geometry, const QString& radius) {
            bool shown = false;
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [&, poll] {
                auto* dialog = QApplication::activeModalWidget();
                if (!dialog || dialog->objectName() != QStringLiteral("geometryDialog"))
                    return;
                poll->stop();
                shown = true;
                auto* shapes = dialog->findChild<QComboBox*>(QStringLiteral("geometry"));
                shapes->setCurrentIndex(shapes->findData(geometry));
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("radius"));
                QVERIFY(edit->isEnabled() == (geometry == QStringLiteral("tube")));
                if (!radius.isEmpty())
                    edit->setText(radius);
                static_cast<QDialog*>(dialog)->accept();
            });
            poll->start(10);
            window->command(QStringLiteral("chooseGeometry"))->trigger();
            delete poll;
            return shown;
        };
        QVERIFY(choose(QStringLiteral("tube"), QStringLiteral("0.75")));
        QCOMPARE(captions(), unusedByTube);
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        const QByteArray tube = ReadAll(QStringLiteral("result.txt"));
        QVERIFY2(tube.startsWith("Geometry                               =  tube\r\n"
                                 "Radius                            (cm) =  0.750\r\n"),
                 tube.left(120).constData());

        // An annulus has two walls: only the slit's sizes are unused.
        QVERIFY(choose(QStringLiteral("annulus"), QString()));
        QCOMPARE(captions(), unusedByTube.mid(0, 3) + slitCaptions.mid(3));

        QVERIFY(choose(QStringLiteral("slit"), QString()));
        QCOMPARE(captions(), slitCaptions);
        window->BitBtn2->click();
        QVERIFY(ReadAll(QStringLiteral("result.txt")).startsWith("Slit Width"));
    }

    void localeChangeRewritesOnlyTheDisabledFields() {
        auto window = openWindow('.');
        Retype(window->Edit(1), QStringLiteral("77.5"));
        separator_ = ',';
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(window.get(), &change);
        QCOMPARE(window->decimalSeparator(), ',');
        QCOMPARE(window->Edit(1)->text(), QStringLiteral("77.5")); // what the user typed stays
        QCOMPARE(window->Edit(2)->text(), QStringLiteral("0.32"));
        QCOMPARE(window->Edit(7)->text(), QStringLiteral("13,8"));
        QCOMPARE(window->Edit(8)->text(), QStringLiteral(",42"));
        QCOMPARE(window->Edit(11)->text(), QStringLiteral("-18,58"));
        separator_ = '.';
        QCoreApplication::sendEvent(window.get(), &change);
        QCOMPARE(window->Edit(8)->text(), QStringLiteral(".42"));
        QCOMPARE(window->Edit(10)->text(), QStringLiteral("10370.0"));
    }

    void enterInAFieldRunsWithTypedValues() {
        auto window = openWindow();
        Retype(window->Edit(5), QStringLiteral("10"));
        Retype(window->Edit(6), QStringLiteral("20"));
        Retype(window->Edit(1), QStringLiteral("100.5"));
        Retype(window->Edit(18), QStringLiteral("typed.txt"));
        QTest::keyClick(window->Edit(6), Qt::Key_Return);
        QCOMPARE(presenter_.events, QStringList{"finished"});

        quorvane::FieldTexts texts = quorvane::DefaultFieldTexts('.');
        texts[static_cast<int>(quorvane::Field::SlitWidth)] = "100.5";
        texts[static_cast<int>(quorvane::Field::LayerCount)] = "10";
        texts[static_cast<int>(quorvane::Field::HeightDivisionCount)] = "20";
        texts[static_cast<int>(quorvane::Field::SaveFileName)] = "typed.txt";
        quorvane::CalculationInputs expected;
        QVERIFY(quorvane::ReadCalculationInputs(texts, '.', expected));
        const QByteArray head = QByteArray::fromStdString(quorvane::FormatInputEcho(expected, '.'));

        const QByteArray file = ReadAll(QStringLiteral("typed.txt"));
        QVERIFY(file.startsWith(head));
        // 21 stations, 11 nodes and the fixed lines of head and body.
        QCOMPARE(file.count("\r\n"), 21 + 11 + 29);
        QCOMPARE(window->calculationInputs().LayerCount, 10);
        QCOMPARE(window->FileListBox1->names(), QStringList{"typed.txt"});
    }

    void rejectedInputShowsItsOneMessage_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("comma under full stop") << 1 << "1,5"
                                               << "Input value is not correct!";
        QTest::newRow("empty width") << 1 << ""
                                     << "Input value is not correct!";
        QTest::newRow("zero opening") << 2 << "0"
                                      << "Value of Slit Opening is not correct";
        QTest::newRow("one layer") << 5 << "1"
                                   << "Value of No. of Layers is not correct";
        QTest::newRow("too many layers") << 5 << "101"
                                         << "Number of Layers is too large";
        QTest::newRow("cold wall") << 15 << "-10"
                                   << "Value of Wall Temp. - 1 is not correct";
        QTest::newRow("no file name") << 18 << ""
                                      << "Save File Name is not correct";
    }
    void rejectedInputShowsItsOneMessage() {
        QFETCH(int, edit);
        QFETCH(QString, text);
        QFETCH(QString, message);
        WriteText(QStringLiteral("result.txt"), "an earlier result\r\n");
        auto window = openWindow();
        Retype(window->Edit(edit), text);
        QTest::keyClick(window->Edit(edit), Qt::Key_Return);
        QCOMPARE(presenter_.events, QStringList{QStringLiteral("message:") + message});
        QCOMPARE(ReadAll(QStringLiteral("result.txt")), QByteArray("an earlier result\r\n"));
        QCOMPARE(QDir(tempPath()).entryList(QDir::Files), QStringList{"result.txt"});
    }

    void runAfterChangingDirectoryWritesThere() {
        QVERIFY(QDir(tempPath()).mkpath(QStringLiteral("target/b")));
        QVERIFY(QDir(tempPath()).mkpath(QStringLiteral("target/A")));
        const QString target = tempPath() + QStringLiteral("/target");
        auto window = openWindow();
        DirectoryListBox* dirs = window->DirectoryListBox1;
        QListWidgetItem* line = nullptr;
        for (int i = 0; i < dirs->count(); ++i) {
            if (dirs->item(i)->data(DirectoryListBox::PathRole).toString() == target)
                line = dirs->item(i);
        }
        QVERIFY(line != nullptr);
        dirs->scrollToItem(line);
        // A double click reaches a widget as a click followed by a double-click event.
        const QPoint where = dirs->visualItemRect(line).center();
        QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(Canonical(QDir::currentPath()), tempPath()); // a single click enters nothing
        QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(Canonical(QDir::currentPath()), target);
        QCOMPARE(window->FileListBox1->directory(), target);
        // The path from the root down, then the subdirectories in sorted order.
        QCOMPARE(dirs->item(0)->text(), QStringLiteral("/"));
        QCOMPARE(dirs->item(dirs->count() - 3)->text(), QStringLiteral("target"));
        QCOMPARE(dirs->item(dirs->count() - 2)->text(), QStringLiteral("A"));
        QCOMPARE(dirs->item(dirs->count() - 1)->text(), QStringLiteral("b"));

        QStringList listedWhileDialogOpen{"not called"};
        presenter_.onFinished = [&] { listedWhileDialogOpen = window->FileListBox1->names(); };
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        QVERIFY(QFile::exists(target + QStringLiteral("/result.txt")));
        QVERIFY(!QFile::exists(tempPath() + QStringLiteral("/result.txt")));
        QCOMPARE(listedWhileDialogOpen, QStringList{}); // refreshed after the dialog closes
        QCOMPARE(window->FileListBox1->names(), QStringList{"result.txt"});
    }

    void fileListShowsSortedVisibleFilesOnly() {
        for (const char* name : {"b.txt", "A.dat", ".hidden", "c"})
            WriteText(tempPath() + QLatin1Char('/') + QLatin1String(name), "x");
        QVERIFY(QDir(tempPath()).mkdir(QStringLiteral("folder")));
        auto window = openWindow();
        QCOMPARE(window->FileListBox1->names(), (QStringList{"A.dat", "b.txt", "c"}));
    }

    void fileListDoubleClickActivatesTheFile() {
        WriteText(tempPath() + QStringLiteral("/old.txt"), "x");
        auto window = openWindow();
        QSignalSpy activated(window.get(), &TForm1::resultFileActivated);
        FileListBox* files = window->FileListBox1;
        const QPoint where = files->visualItemRect(files->item(0)).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(activated.count(), 0);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toByteArray(),
                 QFile::encodeName(tempPath() + QStringLiteral("/old.txt")));
        QCOMPARE(window->Edit(18)->text(), QStringLiteral("result.txt"));
        // Not a result file: one message with the reader's reason, and no results window.
        QString reason;
        try {
            quorvane::ReadResultFile(
                QFile::encodeName(tempPath() + QStringLiteral("/old.txt")).toStdString());
        } catch (const quorvane::ResultReadError& error) {
            reason = QString::fromStdString(error.what());
        }
        QVERIFY(reason.contains(QLatin1String("not a result file")));
        QCOMPARE(presenter_.events,
                 QStringList{QStringLiteral("message:The results of old.txt cannot be shown. ") +
                             reason});
        QVERIFY(window->findChildren<quorvane::ResultsWindow*>().isEmpty());
    }

    void doubleClickOnAResultFileOpensItsCharts() {
        auto window = openWindow();
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        FileListBox* files = window->FileListBox1;
        QCOMPARE(files->names(), QStringList{"result.txt"});
        QCoreApplication::processEvents(); // lay out the refreshed list
        const QPoint where = files->visualItemRect(files->item(0)).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, where);
        const auto opened = window->findChildren<quorvane::ResultsWindow*>();
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.at(0)->isVisible());
        QCOMPARE(opened.at(0)->contents().stations.size(), std::size_t{51});
        QCOMPARE(presenter_.events, QStringList{"finished"});
    }

    void driveBoxShowsTheVolumeOfTheWorkingDirectory() {
        auto window = openWindow();
        // The file system root is always listed; the selection is the mount point that holds
        // the working directory.
        QVERIFY(window->DriveComboBox1->findData(QStringLiteral("/")) >= 0);
        QCOMPARE(window->DriveComboBox1->selectedRoot(), QStorageInfo(tempPath()).rootPath());
    }

    void missingDirectoryPartEndsTheRun() {
        auto window = openWindow();
        Retype(window->Edit(18), QStringLiteral("no_such_dir/result.txt"));
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"message:File can not open!"});
        QVERIFY(QDir(tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void faultShowsErrorBoxAndProgramGoesOn() {
        auto window = openWindow();
        // A Sutterby time constant of zero makes the viscosity law divide zero by zero.
        window->Edit(9)->setText(QStringLiteral("0"));
        window->BitBtn2->click();
        // The message of the same run made without the window.
        quorvane::FieldTexts texts = quorvane::DefaultFieldTexts('.');
        texts[static_cast<int>(quorvane::Field::SutterbyB)] = "0";
        texts[static_cast<int>(quorvane::Field::SaveFileName)] = "direct.txt";
        quorvane::CalculationInputs inputs;
        const quorvane::RunOutcome direct = quorvane::RunFromTexts(texts, '.', inputs);
        QCOMPARE(direct.status, quorvane::RunStatus::ArithmeticFault);
        QVERIFY(QFile::remove(QStringLiteral("direct.txt")));
        const QString message = QString::fromStdString(direct.message);
        QVERIFY2(message.startsWith(QLatin1String("Invalid floating point operation")),
                 qPrintable(message));
        QCOMPARE(presenter_.events, QStringList{QStringLiteral("error:") + message});
        // The head was written before the march failed.
        QCOMPARE(ReadAll(QStringLiteral("result.txt")).count("\r\n"), 21);

        presenter_.events.clear();
        window->Edit(9)->setText(QStringLiteral("0.3"));
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
    }

    void tabOrderSkipsDisabledFields() {
        auto window = openWindow();
        QVERIFY(activate(window.get()));
        QCOMPARE(QApplication::focusWidget(), window->BitBtn2);
        const QStringList expected{
            "BitBtn1",        "Edit1",  "Edit2",  "Edit3",        "Edit4",
            "Edit5",          "Edit6",  "Edit12", "Edit13",       "Edit14",
            "Edit15",         "Edit16", "Edit17", "FileListBox1", "DirectoryListBox1",
            "DriveComboBox1", "Edit18", "BitBtn2"};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    void enterRightAfterStartRunsDefaults() {
        auto window = openWindow();
        QVERIFY(activate(window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(presenter_.events, QStringList{"finished"});
        QVERIFY(QFile::exists(QStringLiteral("result.txt")));
    }

    void escapeLeavesTheMainWindowOpenAndAltCClosesIt() {
        auto window = openWindow();
        QVERIFY(activate(window.get()));
        QTest::keyClick(window->Edit(1), Qt::Key_Escape);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QVERIFY(presenter_.events.isEmpty());
        // Alt+C presses the Close button (which then clicks itself when its press animation
        // ends); a click closes the window.
        QTest::keyClick(window->Edit(1), Qt::Key_C, Qt::AltModifier);
        QVERIFY(window->BitBtn1->isDown());
        window->BitBtn1->click();
        QVERIFY(!window->isVisible());
    }

    void finishDialogLooksTheSameAndClosesOnlyOnOkOrCloseBox() {
        TFinishForm finish;
        QCOMPARE(finish.windowTitle(), QStringLiteral("FinishForm"));
        QCOMPARE(finish.size(), QSize(331, 216));
        QCOMPARE(finish.maximumSize(), QSize(331, 216));
        QCOMPARE(finish.Panel2->caption(),
                 QStringLiteral("Calculation is successfully finished !"));
        QCOMPARE(finish.Label3->text(), QStringLiteral("Ver. 1.2"));
        QCOMPARE(finish.Label1->text(), QStringLiteral("2008.8.3 "));
        QCOMPARE(finish.BitBtn1->text(), QStringLiteral("OK"));
        QVERIFY(finish.BitBtn1->isDefault());

        for (int shown = 0; shown < 2; ++shown) {
            finish.show();
            QCOMPARE(finish.focusWidget(), finish.BitBtn1);
            QTest::keyClick(finish.BitBtn1, Qt::Key_Escape);
            QTest::keyClick(&finish, Qt::Key_Escape);
            QVERIFY(finish.isVisible());
            if (shown == 0)
                QTest::keyClick(finish.BitBtn1, Qt::Key_Return); // OK closes it
            else
                finish.close(); // as the close box does
            QVERIFY(!finish.isVisible());
        }
    }

    // Under a dark theme the forms used to take its dark grey, and their blue captions could
    // not be read. They keep their designed colours now, whatever the theme, also when the
    // theme changes while they are open.
    // Every command in sight: the menus' entries with the shortcuts they show.
    void menusOfferEveryCommandWithItsShortcut_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("open results") << "openResults"
                                      << "Open &results..." << QKeySequence();
        QTest::newRow("last results")
            << "openLastResults"
            << "Results of the &last run" << QKeySequence(Qt::CTRL | Qt::Key_R);
        QTest::newRow("report") << "exportReport"
                                << "Export &report..." << QKeySequence();
        QTest::newRow("study") << "openStudy"
                               << "Open study s&ummary..." << QKeySequence();
        QTest::newRow("quit") << "quit"
                              << "&Quit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("solve for") << "solveFor"
                                   << "&Solve for..." << QKeySequence(Qt::CTRL | Qt::Key_G);
        QTest::newRow("grid") << "checkGrid"
                              << "Check the &grid..." << QKeySequence();
        QTest::newRow("geometry") << "chooseGeometry"
                                  << "G&eometry..." << QKeySequence();
        QTest::newRow("run a study") << "runStudy"
                                     << "Run a st&udy..." << QKeySequence();
        QTest::newRow("edit material") << "editMaterial"
                                       << "&Edit material..." << QKeySequence(Qt::CTRL | Qt::Key_M);
        QTest::newRow("fit") << "fitFromMeasurements"
                             << "&Fit from measurements..." << QKeySequence();
    }
    void menusOfferEveryCommandWithItsShortcut() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        auto window = openWindow();
        QAction* action = window->command(name);
        QVERIFY2(action != nullptr, qPrintable(name));
        QCOMPARE(action->text(), text);
        QCOMPARE(action->shortcut(), shortcut);
        // In a menu of the bar, so that the shortcut is shown beside the words.
        bool inBar = false;
        for (QAction* top : window->menuBar()->actions())
            inBar = inBar || (top->menu() != nullptr && top->menu()->actions().contains(action));
        QVERIFY2(inBar, qPrintable(name));
    }

    // Tools > Run a study...: a grid of two inputs from the case in the window, into a folder;
    // each case's file is the one an OK run of its values writes, the summary lists every
    // case in order, and the study window opens on it.
    void studyDialogRunsAGridIntoItsFolder() {
        auto window = openWindow(',');
        Retype(window->Edit(9), QStringLiteral("0,35")); // the built-in law's b: kept by each case
        quorvane::StudyDialog* study = window->runStudy();
        QVERIFY(study->isVisible());
        QVERIFY(study->choose(study->first(), quorvane::Field::FlowRate));
        // A range to start from: 10 % either side of the field's 103,0; a count up by one a case.
        QCOMPARE(study->first().from->text(), QStringLiteral("92,7"));
        QCOMPARE(study->first().to->text(), QStringLiteral("113,3"));
        study->first().from->setText(QStringLiteral("80"));
        study->first().to->setText(QStringLiteral("120,5"));
        study->first().count->setValue(3);
        study->gridGiven()->setChecked(true);
        QVERIFY(study->choose(study->second(), quorvane::Field::LayerCount));
        QCOMPARE(study->second().from->text(), QStringLiteral("20"));
        QCOMPARE(study->second().to->text(), QStringLiteral("24"));
        study->second().from->setText(QStringLiteral("10"));
        study->second().to->setText(QStringLiteral("12"));
        study->second().count->setValue(2);
        QCOMPARE(study->sweepText(study->first()), QStringLiteral("flow-rate=80:120,5:3"));
        study->folder()->setText(QDir::current().filePath(QStringLiteral("grid")));
        study->summaryName()->setText(QStringLiteral("s.csv"));
        QSignalSpy ended(study, &quorvane::StudyDialog::studyEnded);
        QVERIFY2(study->run(), qPrintable(study->status()->text()));
        QVERIFY(!study->runButton()->isEnabled());
        QVERIFY(ended.wait(120000));
        QVERIFY2(study->status()->text().startsWith(
                     QStringLiteral("6 cases: 6 finished, 0 rejected or failed, 0 not run")),
                 qPrintable(study->status()->text()));
        QCOMPARE(study->progress()->value(), 6);

        const QList<QByteArray> lines = ReadAll(QStringLiteral("grid/s.csv")).split('\n');
        QCOMPARE(lines.size(), 8); // the header, six cases and the last line's end
        QVERIFY(lines[3].startsWith("3,"));
        QVERIFY2(lines[3].contains(",100.25,10,"), lines[3].constData());

        // The third case (80 + 40.5/2 = 100.25, 10 layers) against an OK run of those values.
        Retype(window->Edit(4), QStringLiteral("100,25"));
        Retype(window->Edit(5), QStringLiteral("10"));
        Retype(window->Edit(18), QStringLiteral("single.txt"));
        window->BitBtn2->click();
        const QByteArray single = ReadAll(QStringLiteral("single.txt"));
        QVERIFY(!single.isEmpty());
        QCOMPARE(ReadAll(QStringLiteral("grid/result_003.txt")), single);

        quorvane::StudyWindow* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<quorvane::StudyWindow*>(top))
                shown = w;
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->nativePath(), QFile::encodeName(study->summaryPath()));
        QCOMPARE(shown->summary().finished().size(), std::size_t{6});
        shown->close();
    }

    // The inputs offered are those the case's geometry reads: a tube's radius and its one wall
    // temperature, not the slit's sizes or the two walls of a slit.
    void studyDialogOffersTheInputsTheGeometryReads() {
        auto window = openWindow();
        const auto offered = [&] {
            QStringList items;
            QComboBox* box = window->runStudy()->first().input;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            return items;
        };
        const QStringList slit = offered();
        for (const char* caption : {"Slit Width (cm)", "Wall Temperature - 2 (degC)",
                                    "Flow Rate (cm3/s)", "Number of Layers"})
            QVERIFY2(slit.contains(QLatin1String(caption)), caption);
        QVERIFY(!slit.contains(QStringLiteral("Radius (cm)")));
        QVERIFY(!slit.contains(QStringLiteral("Save File Name")));

        quorvane::CaseData tube = window->currentCase();
        tube.texts[static_cast<std::size_t>(quorvane::Field::Geometry)] = "tube";
        window->applyCase(tube);
        const QStringList round = offered();
        for (const char* caption : {"Radius (cm)", "Length (cm)", "Wall Temperature (degC)"})
            QVERIFY2(round.contains(QLatin1String(caption)), caption);
        for (const char* caption : {"Slit Width (cm)", "Wall Temperature - 1 (degC)"})
            QVERIFY2(!round.contains(QLatin1String(caption)), caption);
    }

    // Cancel lets the cases running finish and starts no more: every case is in the summary
    // once, those not run marked "interrupted" without a file, and the window opens on it.
    // A range that is not a number is refused before anything runs.
    void studyDialogCancelKeepsWhatFinished() {
        auto window = openWindow();
        quorvane::StudyDialog* study = window->runStudy();
        QVERIFY(study->choose(study->first(), quorvane::Field::FlowRate));
        study->first().from->setText(QStringLiteral("80"));
        study->first().to->setText(QStringLiteral("x"));
        study->folder()->setText(QDir::current().filePath(QStringLiteral("stopped")));
        QVERIFY(!study->run());
        QVERIFY2(study->status()->text().contains(QStringLiteral("--sweep flow-rate=80:x:5")),
                 qPrintable(study->status()->text()));
        QVERIFY(!QFile::exists(QStringLiteral("stopped/summary.csv")));

        study->first().to->setText(QStringLiteral("120"));
        study->first().count->setValue(400);
        connect(study->progress(), &QProgressBar::valueChanged, study, [study](int done) {
            if (done >= 2)
                study->cancel();
        });
        QSignalSpy ended(study, &quorvane::StudyDialog::studyEnded);
        QVERIFY(study->run());
        QVERIFY(ended.wait(120000));
        QVERIFY(study->lastEnding().has_value());
        const quorvane::StudyEnding ending = *study->lastEnding();
        QVERIFY(ending.tally.stopped);
        QVERIFY2(ending.tally.notRun > 0 && ending.finished >= 2,
                 qPrintable(study->status()->text()));
        QCOMPARE(ending.finished + ending.tally.notRun, std::size_t{400});
        const QByteArray summary = ReadAll(QStringLiteral("stopped/summary.csv"));
        QCOMPARE(summary.count('\n'), 401);
        QCOMPARE(std::size_t(summary.count(",interrupted,")), ending.tally.notRun);
        QDir folder(QStringLiteral("stopped"));
        QCOMPARE(std::size_t(folder.entryList({QStringLiteral("result_*.txt")}).size()),
                 ending.finished);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<quorvane::StudyWindow*>(top))
                w->close();
    }

    // F1 shows the manual built into the program, and its links lead from page to page.
    void f1ShowsTheManualAndItsLinksWork() {
        auto window = openWindow();
        QVERIFY(activate(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F1);
        auto* help = window->findChild<quorvane::HelpWindow*>();
        QVERIFY(help && help->isVisible());
        QTextBrowser* manual = help->browser();
        QVERIFY(manual->toPlainText().contains(QStringLiteral("Engineering answers")));
        QCOMPARE(manual->source(), quorvane::HelpWindow::contentsPage());
        manual->setSource(QUrl(QStringLiteral("window.md")), QTextDocument::MarkdownResource);
        QVERIFY2(manual->toPlainText().contains(QStringLiteral("Save case")),
                 qPrintable(manual->toPlainText().left(200)));
        // Markdown rendered, not shown as it is written.
        QVERIFY(!manual->toPlainText().contains(QStringLiteral("# The window")));
        QVERIFY(manual->isBackwardAvailable());
        QTest::keyClick(window.get(), Qt::Key_F1);
        QCOMPARE(window->findChildren<quorvane::HelpWindow*>().size(), 1);
    }

    void aboutGivesTheVersionTheLicencesAndTheLibraryFolders() {
        auto window = openWindow();
        window->materialInForce().setMaterialFolders({"/first/materials", "/second/materials"});
        QMessageBox* box = window->showAbout();
        const QString text = box->text();
        for (const char* part :
             {"1.", "Qt Charts", "GPL-3.0", "Ceres Solver", "BSD-3-Clause", "toml++", "MIT",
              "Boost.Math", "BSL-1.0", "/first/materials", "/second/materials"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        QVERIFY(text.indexOf(QStringLiteral("/first")) < text.indexOf(QStringLiteral("/second")));
        box->close();
    }

    // Each field's tooltip gives its unit, its range and, live, the value typed in SI.
    void fieldTooltipsGiveTheValueInSI_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("flow rate")
            << 4 << "120"
            << QStringList{"Volumetric flow rate", "Unit: cm3/s, above 0", "In SI: 0.00012 m3/s"};
        QTest::newRow("width") << 1 << "138.16" << QStringList{"Unit: cm", "In SI: 1.3816 m"};
        QTest::newRow("density") << 12 << "0.96" << QStringList{"g/cm3", "In SI: 960 kg/m3"};
        QTest::newRow("specific heat") << 13 << "1" << QStringList{"In SI: 4184 J/(kg.K)"};
        QTest::newRow("wall") << 15 << "290.0" << QStringList{"Unit: degC", "In SI: 563.15 K"};
        QTest::newRow("layers") << 5 << "20" << QStringList{"A whole number from 2 to 100"};
        QTest::newRow("not a number")
            << 4 << "12x" << QStringList{"In SI: the text is not a number"};
    }
    void fieldTooltipsGiveTheValueInSI() {
        QFETCH(int, number);
        QFETCH(QString, typed);
        QFETCH(QStringList, parts);
        auto window = openWindow();
        Retype(window->Edit(number), typed);
        const QString tip = window->Edit(number)->toolTip();
        for (const QString& part : parts)
            QVERIFY2(tip.contains(part), qPrintable(tip));
    }

    // The Material menu names the material in force each time it opens.
    void materialMenuFollowsTheMaterialInForce() {
        auto window = openWindow();
        QMenu* menu = window->findChild<QMenu*>(QStringLiteral("materialMenuBar"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Material: Built-in Sutterby melt"));
        quorvane::MaterialData other = window->materialInForce().material();
        other.name = "Other melt";
        window->materialInForce().useMaterial(other);
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Material: Other melt"));
        QVERIFY(window->GroupBox1->toolTip().contains(QLatin1String("Ctrl+G")));
    }

    // After a run the status bar gives its two numbers in the results windows' units, and
    // Ctrl+R opens the results of the file just written.
    void statusBarShowsTheRunAndCtrlROpensItsResults() {
        auto window = openWindow();
        QVERIFY(!window->command(QStringLiteral("openLastResults"))->isEnabled());
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        auto* line = window->statusBar()->findChild<QLabel*>(QStringLiteral("runSummary"));
        QVERIFY2(
            line->text().startsWith(QStringLiteral(
                "result.txt: inlet pressure 113.898 kgf/cm2, outlet 286.024 \u00B0C, no notes")),
            qPrintable(line->text()));

        window->resultsWindows().setUnitsMemory(
            [] { return quorvane::DerivedUnits{quorvane::DerivedUnits::System::SI}; }, {});
        Retype(window->Edit(18), QStringLiteral("second.txt"));
        window->BitBtn2->click();
        QVERIFY2(line->text().startsWith(QStringLiteral(
                     "second.txt: inlet pressure 11.1696 MPa, outlet 286.024 \u00B0C")),
                 qPrintable(line->text()));
        QVERIFY(!line->text().contains(QStringLiteral("kgf")));

        QVERIFY(activate(window.get()));
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        const auto opened = window->resultsWindows().windows();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(Canonical(QFile::decodeName(opened.at(0)->nativePath())),
                 Canonical(QStringLiteral("second.txt")));
    }

    void formsKeepTheirDesignedColoursUnderADarkTheme() {
        const QPalette saved = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        auto window = openWindow();
        TFinishForm finish;
        finish.show();
        for (int round = 0; round < 2; ++round) {
            const QColor face = ButtonFaceColour();
            QCOMPARE(window->palette().color(QPalette::Window), face);
            QCOMPARE(window->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(window->Label(1)->palette().color(QPalette::WindowText), QColor(Qt::blue));
            QCOMPARE(window->Label(1)->palette().color(QPalette::Window), face);
            QCOMPARE(window->Label(18)->palette().color(QPalette::WindowText), QColor(Qt::red));
            QCOMPARE(window->Edit(1)->palette().color(QPalette::Base), QColor(Qt::white));
            QCOMPARE(window->Edit(1)->palette().color(QPalette::Text), QColor(Qt::black));
            QCOMPARE(window->Edit(7)->palette().color(QPalette::Disabled, QPalette::Base), face);
            QCOMPARE(window->FileListBox1->palette().color(QPalette::Base), QColor(Qt::white));
            QCOMPARE(window->BitBtn2->palette().color(QPalette::Button), face);
            QCOMPARE(finish.palette().color(QPalette::Window), face);
            QCOMPARE(finish.Panel2->palette().color(QPalette::WindowText), QColor(Qt::blue));
            QCOMPARE(finish.Label2->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(finish.Label3->palette().color(QPalette::WindowText), QColor(Qt::red));
            // What is drawn: blue (or red) letters on the button face, nothing dark around.
            QVERIFY(OnlyFaceAnd(window->Label(1)->grab().toImage(), Qt::blue));
            QVERIFY(OnlyFaceAnd(window->Label(18)->grab().toImage(), Qt::red));
            QVERIFY(OnlyFaceAnd(finish.Label3->grab().toImage(), Qt::red));

            // The theme switched while the forms are open (a running program passes it on).
            QApplication::setPalette(saved);
            QApplication::setPalette(DarkPalette());
            QEvent change(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(window.get(), &change);
            QCoreApplication::sendEvent(&finish, &change);
        }
        finish.close();
        QApplication::setPalette(saved);
    }

    // A box as narrow as a short text left the title bar room for "Q...ne" only.
    void messageBoxesShowTheirWholeCaption() {
        const QString caption = QStringLiteral("Quorvane");
        const int needed = quorvane::CaptionWidth(caption, QApplication::font());
        {
            QMessageBox plain(QMessageBox::NoIcon, caption, QStringLiteral("x"), QMessageBox::Ok);
            plain.show();
            QVERIFY2(plain.width() < needed, "the premise: a plain box is narrower");
        }
        DialogPresenter presenter(caption);
        QString title;
        int width = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                width = box->width();
                box->accept();
            }
        });
        poll.start(10);
        presenter.showMessage(QStringLiteral("x"));
        QCOMPARE(title, caption);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void slitPictureIsShownUnscaledFromTheTopLeft() {
        const QImage picture = DrawSlitPicture();
        QCOMPARE(picture.size(), QSize(slitpicture::kWidth, slitpicture::kHeight));
        QCOMPARE(picture.depth(), 24);
        // The elements in their colours lie in the part the window shows.
        const QImage visible = picture.copy(0, 0, 275, 187);
        for (const QColor& colour :
             {slitpicture::kBackground, slitpicture::kNearWall, slitpicture::kInnerFace,
              slitpicture::kElement, slitpicture::kPressure}) {
            bool found = false;
            for (int y = 0; y < visible.height() && !found; ++y) {
                for (int x = 0; x < visible.width() && !found; ++x)
                    found = visible.pixelColor(x, y) == colour;
            }
            QVERIFY2(found, qPrintable(colour.name()));
        }
        // The bottom rows the window cuts off are empty background.
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(picture.pixelColor(x, picture.height() - 1), slitpicture::kBackground);

        auto window = openWindow();
        QCOMPARE(window->Image1->pixmap().size(), QSize(350, 235));
        QVERIFY(!window->Image1->hasScaledContents());
        QCOMPARE(window->Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
        const QImage shown = window->Image1->grab().toImage();
        QCOMPARE(shown.size(), QSize(275, 187));
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB888), visible);
    }
};

QTEST_MAIN(WindowTests)
#include "WindowTests.moc"
