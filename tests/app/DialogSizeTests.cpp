// Every window and dialog of the program fits a 1366 x 768 screen at 150 % with its buttons in
// reach: its minimum size, in the program's pixels times 1.5, leaves room for a title bar and
// a panel. A minimum made of fixed heights (the fit dialog's charts once needed 834 pixels)
// pushed Use this material, Save as and Close off the screen. The main window fits the screen
// it is on by scrolling its form (FormWindowSize, tested with the window).

#include "app/HelpWindow.h"
#include "app/Main_S.h"
#include "app/MaterialInForce.h"
#include "app/SolveForDialog.h"
#include "app/StudyDialog.h"
#include "app/material/FitDialog.h"
#include "app/material/MaterialDialog.h"
#include "app/viewer/GridCheckDialog.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/StudyWindow.h"
#include "tests/app/RecordingPresenter.h"
#include "tests/app/TestFolder.h"

#include "core/InputFields.h"
#include "core/RunSequence.h"

#include <QDir>
#include <QLayout>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// 1366 x 768 at 150 %, less a title bar and a panel of 40 pixels each.
constexpr double kScale = 1.5;
const QSize kScreen(1366, 768 - 80);

QSize Needed(QWidget* window) {
    window->ensurePolished();
    if (window->layout() != nullptr)
        window->layout()->activate();
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

} // namespace

class DialogSizeTests : public QObject {
    Q_OBJECT

private slots:
    void everyWindowFitsAt150Percent() {
        WorkingFolder folder;
        RecordingPresenter presenter;
        TForm1 main(presenter, [] { return '.'; });
        quorvane::FieldTexts texts = quorvane::DefaultFieldTexts('.');
        quorvane::CalculationInputs inputs;
        QCOMPARE(quorvane::RunFromTexts(texts, '.', inputs).status, quorvane::RunStatus::Finished);
        QFile summary(QStringLiteral("study.csv"));
        QVERIFY(summary.open(QIODevice::WriteOnly));
        summary.write("row,output,status,message,flow-rate,inlet_pressure_kgf_cm2\n"
                      "1,a.txt,ok,,80,95.5\n2,b.txt,ok,,100,111.5\n");
        summary.close();

        const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
            {"solve for", [&]() -> QWidget* { return new quorvane::SolveForDialog(main); }},
            {"run a study", [&]() -> QWidget* { return new quorvane::StudyDialog(main); }},
            {"grid check",
             [&]() -> QWidget* {
                 auto* dialog = new quorvane::GridCheckDialog(inputs, "result.txt", '.', &main);
                 dialog->cancel();
                 return dialog;
             }},
            {"material",
             [&]() -> QWidget* {
                 return new quorvane::MaterialDialog(main.materialInForce().material(),
                                                     main.materialInForce().materialFolders(),
                                                     {280, 285, 290}, '.', &main);
             }},
            {"fit",
             [&]() -> QWidget* {
                 return new quorvane::FitDialog('.', QDir::currentPath().toStdString(), &main);
             }},
            {"manual", [&]() -> QWidget* { return new quorvane::HelpWindow(&main); }},
            {"results",
             [&]() -> QWidget* {
                 return quorvane::ResultsWindow::open(QStringLiteral("result.txt"), &main, nullptr);
             }},
            {"study",
             [&]() -> QWidget* {
                 return quorvane::StudyWindow::openNative("study.csv", &main, nullptr);
             }},
        };
        QStringList tooLarge;
        for (const auto& [name, make] : windows) {
            QWidget* window = make();
            QVERIFY2(window != nullptr, name);
            window->show();
            const QSize needed = Needed(window);
            const QSize onScreen(qRound(needed.width() * kScale), qRound(needed.height() * kScale));
            if (onScreen.width() > kScreen.width() || onScreen.height() > kScreen.height())
                tooLarge << QStringLiteral("%1: %2 x %3")
                                .arg(QLatin1String(name))
                                .arg(onScreen.width())
                                .arg(onScreen.height());
            window->close();
        }
        QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(DialogSizeTests)
#include "DialogSizeTests.moc"
