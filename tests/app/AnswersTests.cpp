// Engineering answers reached from the main window, on the offscreen platform: the Solve For
// dialog (the input group's menu and Ctrl+G, the inputs it offers, a search that finds, one
// that is cancelled, one that cannot reach its target), and the units of the results windows
// remembered from one start to the next.

#include "app/Main_S.h"
#include "app/MaterialInForce.h"
#include "app/SessionMemory.h"
#include "app/SolveForDialog.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/SummaryTable.h"
#include "tests/app/FileDialogAnswer.h"
#include "tests/app/RecordingPresenter.h"
#include "tests/app/TestFolder.h"
#include "tests/viewer/RunFiles.h"

#include "core/DerivedResults.h"
#include "core/DerivedUnits.h"
#include "core/GoalSeek.h"
#include "core/base/NumberText.h"
#include "core/material/Parameter.h"
#include "core/material/Quantity.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>

#include <cmath>
#include <memory>

using quorvane::DerivedUnits;
using quorvane::Field;
using quorvane::SolveForDialog;

namespace {

// A Cross melt with an Arrhenius shift, not the built-in material.
quorvane::MaterialData CrossMelt() {
    quorvane::MaterialData m;
    m.name = "Cross melt";
    m.law = "cross";
    const double pa = quorvane::UnitsOf(quorvane::Quantity::Stress).siToProgram;
    m.lawValues = {2000 * pa, 0.3, 40000 * pa};
    m.shift = "arrhenius";
    m.shiftValues = {45000, 200};
    return m;
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The table's numbers in one column, read back.
QList<double> Column(const QTableWidget* table, int column, char separator) {
    QList<double> values;
    for (int r = 0; r < table->rowCount(); ++r)
        values << table->item(r, column)->text().replace(QLatin1Char(separator), '.').toDouble();
    return values;
}

// The significant digits of a number's text: "0.001234" has 4, "288.2721" 7, "1.5E-07" 2.
int SignificantDigits(const QString& text) {
    QString mantissa = text.section(QLatin1Char('E'), 0, 0);
    mantissa.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    while (mantissa.startsWith(QLatin1Char('0')))
        mantissa.remove(0, 1);
    return int(mantissa.size());
}

// The value a status line gives after "Found: NAME = ", up to the line's end.
QString FoundText(const QString& status) {
    const QString line = status.section(QLatin1Char('\n'), 0, 0);
    return line.section(QStringLiteral(" = "), 1);
}

} // namespace

class AnswersTests : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> openWindow(char separator = '.') {
        separator_ = separator;
        auto window = std::make_unique<TForm1>(presenter_, [this] { return separator_; });
        window->show();
        return window;
    }
    // Layers and height divisions few enough for a search of a few seconds.
    static void smallGrid(TForm1& window) {
        Retype(window.Edit(5), QStringLiteral("8"));
        Retype(window.Edit(6), QStringLiteral("20"));
    }
    QString path(const QString& name) const { return temp_->filePath(name); }

    RecordingPresenter presenter_;
    char separator_ = '.';
    std::unique_ptr<WorkingFolder> temp_;

private slots:
    void init() {
        presenter_ = RecordingPresenter();
        temp_ = std::make_unique<WorkingFolder>();
        QVERIFY(temp_->isValid());
    }

    void cleanup() { temp_.reset(); }

    // Next to the material commands, without a control of its own: the window keeps its look.
    // A study asked for from a file that is neither a summary nor a result file was refused
    // in a result file's terms ("This is not a result file").
    void openStudySummaryRefusesAFileInAStudysTerms() {
        auto window = openWindow();
        WriteText(path(QStringLiteral("stations.csv")), "z,t\n0,285\n");
        std::unique_ptr<QMenu> menu(window->inputGroupMenu());
        QAction* study = menu->findChild<QAction*>(QStringLiteral("openStudy"));
        QVERIFY(study);
        FileDialogAnswer answer(this, path(QStringLiteral("stations.csv")));
        study->trigger();
        QVERIFY(answer.asked());
        QCOMPARE(answer.complaint(), QString());
        QCOMPARE(presenter_.events.value(presenter_.events.size() - 1),
                 QStringLiteral("message:The results of stations.csv cannot be shown. This is "
                                "not a study summary: its first line does not begin with the "
                                "columns row,output,status,message."));
        QVERIFY(window->resultsWindows().studies().isEmpty());
    }

    void solveForIsInTheInputGroupsMenuAndOnCtrlG() {
        auto window = openWindow();
        std::unique_ptr<QMenu> menu(window->inputGroupMenu());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("editMaterial")));
        QAction* solve = menu->findChild<QAction*>(QStringLiteral("solveFor"));
        QVERIFY(solve);
        QCOMPARE(solve->text(), QStringLiteral("&Solve for..."));
        QCOMPARE(solve->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QAction* study = menu->findChild<QAction*>(QStringLiteral("openStudy"));
        QVERIFY(study);
        QCOMPARE(study->text(), QStringLiteral("Open study s&ummary..."));

        solve->trigger();
        auto* dialog = window->findChild<SolveForDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("about"))
                    ->text()
                    .contains(QStringLiteral("tolerances a million times tighter")));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("about"))
                    ->text()
                    .contains(QStringLiteral("about a tenth of a percent")));
        dialog->close();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(dialog->isVisible());
        QCOMPARE(window->findChildren<SolveForDialog*>().size(), 1);
        QCOMPARE(window->GroupBox1->geometry(), QRect(26, 13, 343, 461));
    }

    // The real fields the user can edit, whatever material is in force; every derived result.
    void theInputsOfferedAreTheFieldsTheUserEdits() {
        const QStringList editable = {"Slit Width (cm)",
                                      "Slit Opening (cm)",
                                      "Slit Height (cm)",
                                      "Flow Rate (cm3/s)",
                                      "Density (g/cm3)",
                                      "Specific Heat (cal/g.degC)",
                                      "Thermal Conduct. (cal/cm.s.degC)",
                                      "Wall Temperature - 1 (degC)",
                                      "Wall Temperature - 2 (degC)",
                                      "Initial Temperature (degC)"};
        auto window = openWindow();
        SolveForDialog* dialog = window->solveFor();
        QCOMPARE(Items(dialog->inputChoice()), editable);
        window->materialInForce().useMaterial(CrossMelt());
        QCOMPARE(Items(dialog->inputChoice()), editable);

        const QStringList results = Items(dialog->resultChoice());
        // In the program's units (none chosen): the inlet pressure once, in kgf/cm2.
        QCOMPARE(results.size(), int(quorvane::kDerivedQuantities.size()) - 1);
        QCOMPARE(results.at(0), QStringLiteral("Inlet pressure (pressure drop) (kgf/cm2)"));
        QCOMPARE(results.at(1), QStringLiteral("Outlet temperature, flow-averaged (\u00B0C)"));
        QVERIFY(results.contains(QStringLiteral("Heat flow into the melt through wall 2 (cal/s)")));
        QCOMPARE(results.last(), QStringLiteral("Wall 2 slip velocity at the outlet (cm/s)"));
        // Without the summary's indentation, a row that tells more of the one before names it.
        QVERIFY(results.contains(
            QStringLiteral("Highest temperature, walls included, at height below the inlet (cm)")));
        QVERIFY(results.contains(QStringLiteral(
            "Hottest point inside the melt, walls left out, its height below the inlet (cm)")));
    }

    // While a tube or an annulus is in force the dialog offers its sizes (and a tube's one
    // wall) in place of the slit's fields, searches them and copies the value found into the
    // Geometry dialog's texts; back on the slit, the slit's fields again.
    void solveForSearchesTheSizesOfTheGeometryInForce() {
        auto window = openWindow();
        smallGrid(*window);
        SolveForDialog* dialog = window->solveFor();
        const QStringList slit = Items(dialog->inputChoice());
        const auto withGeometry = [&](std::initializer_list<std::pair<Field, const char*>> texts) {
            quorvane::CaseData data = window->currentCase();
            for (const auto& [field, text] : texts)
                data.texts[static_cast<std::size_t>(field)] = text;
            window->applyCase(data);
        };
        const QStringList common = {"Flow Rate (cm3/s)", "Density (g/cm3)",
                                    "Specific Heat (cal/g.degC)",
                                    "Thermal Conduct. (cal/cm.s.degC)"};
        withGeometry({{Field::Geometry, "tube"}, {Field::Radius, "0.5"}, {Field::Length, "30"}});
        const QStringList tube = common + QStringList{"Initial Temperature (degC)", "Radius (cm)",
                                                      "Length (cm)", "Wall Temperature (degC)"};
        QCOMPARE(Items(dialog->inputChoice()), tube);

        // The radius whose inlet pressure a run of 0.6 cm gives.
        quorvane::CalculationInputs wider = *window->currentInputs().inputs;
        wider.Radius = 0.6;
        const double target =
            *quorvane::RunAndDerive(wider, quorvane::PreciseSolverSettings()).inletPressureKgfCm2;
        QVERIFY(dialog->choose(Field::Radius, "inlet_pressure_kgf_cm2"));
        dialog->target()->setText(QString::number(target, 'g', 17));
        QSignalSpy ended(dialog, &SolveForDialog::searchEnded);
        QVERIFY(dialog->solve());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 120000);
        QVERIFY2(dialog->found(), qPrintable(dialog->status()->text()));
        QVERIFY2(std::fabs(*dialog->found() - 0.6) <= 1e-6, qPrintable(dialog->status()->text()));
        QVERIFY(dialog->status()->text().startsWith(QStringLiteral("Found: Radius (cm) = ")));
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        // Copied as shown, into the text the Geometry dialog holds and the runs read.
        const QString copied = FoundText(dialog->status()->text());
        QCOMPARE(QString::fromStdString(
                     window->currentCase().texts[static_cast<std::size_t>(Field::Radius)]),
                 copied);
        QCOMPARE(window->currentInputs().inputs->Radius, copied.toDouble());

        // An annulus: its radii, its length and its two walls; the radius chosen is gone.
        withGeometry({{Field::Geometry, "annulus"},
                      {Field::InnerRadius, "1.2"},
                      {Field::OuterRadius, "1.6"}});
        const QStringList annulus =
            common + QStringList{"Wall Temperature - 1 (degC)", "Wall Temperature - 2 (degC)",
                                 "Initial Temperature (degC)",  "Inner Radius (cm)",
                                 "Outer Radius (cm)",           "Length (cm)"};
        QCOMPARE(Items(dialog->inputChoice()), annulus);
        QCOMPARE(dialog->inputChoice()->currentText(), QStringLiteral("Flow Rate (cm3/s)"));
        QVERIFY(dialog->choose(Field::Length, "residence_time_s"));
        withGeometry({{Field::Geometry, "tapered-slit"}});
        QCOMPARE(Items(dialog->inputChoice()), slit + QStringList{"Slit Opening at Outlet (cm)"});
        withGeometry({{Field::Geometry, "slit"}});
        QCOMPARE(Items(dialog->inputChoice()), slit);
    }

    // With SI chosen in the results windows, the results are named, targeted and shown in SI.
    void solveForTakesAndGivesTheUnitsChosen() {
        auto window = openWindow('.');
        smallGrid(*window);
        window->resultsWindows().setUnitsMemory(
            [] {
                return quorvane::DerivedUnits{quorvane::DerivedUnits::System::SI,
                                              quorvane::DerivedUnits::Pressure::MPa};
            },
            {});
        SolveForDialog* dialog = window->solveFor();
        const QStringList results = Items(dialog->resultChoice());
        QCOMPARE(results.at(0), QStringLiteral("Inlet pressure (pressure drop) (MPa)"));
        for (const QString& result : results)
            for (const char* programUnit : {"kgf", "gf/cm2", "cal/s"})
                QVERIFY2(!result.contains(QLatin1String(programUnit)), qPrintable(result));
        QVERIFY(dialog->choose(Field::FlowRate, "inlet_pressure_kgf_cm2"));
        dialog->target()->setText(QStringLiteral("8"));
        QSignalSpy ended(dialog, &SolveForDialog::searchEnded);
        QVERIFY(dialog->solve());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 120000);
        QVERIFY2(dialog->found(), qPrintable(dialog->status()->text()));
        QVERIFY(std::fabs(Column(dialog->runs(), 2, '.').last() - 8) <= 1e-6 * 8);
        QVERIFY2(dialog->status()->text().contains(
                     QStringLiteral("Result reached: Inlet pressure (pressure drop) (MPa) = 8")),
                 qPrintable(dialog->status()->text()));
        // 8 MPa is 81.577 kgf/cm2: the search went for the pressure meant.
        quorvane::CalculationInputs again = *window->currentInputs().inputs;
        again.FlowRate = *dialog->found();
        const double kgf =
            *quorvane::RunAndDerive(again, quorvane::PreciseSolverSettings()).inletPressureKgfCm2;
        QVERIFY2(std::fabs(kgf * 0.0980665 - 8) <= 1e-5 * 8, qPrintable(QString::number(kgf)));
    }

    void solveForFindsTheFlowRateForAPressure_data() {
        QTest::addColumn<char>("separator");
        QTest::newRow("point") << '.';
        QTest::newRow("comma") << ',';
    }
    void solveForFindsTheFlowRateForAPressure() {
        QFETCH(char, separator);
        auto window = openWindow(separator);
        smallGrid(*window);
        SolveForDialog* dialog = window->solveFor();
        QVERIFY(dialog->choose(Field::FlowRate, "inlet_pressure_kgf_cm2"));
        dialog->target()->setText(QStringLiteral("80"));
        QSignalSpy ended(dialog, &SolveForDialog::searchEnded);
        QVERIFY(dialog->solve());
        QVERIFY(dialog->searching());
        QVERIFY(!dialog->solveButton()->isEnabled());
        QVERIFY(dialog->cancelButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 120000);
        QVERIFY2(dialog->found(), qPrintable(dialog->status()->text()));
        const double found = *dialog->found();

        // Each run as it came, the last at the value found and on the target.
        const int runs = dialog->runs()->rowCount();
        QVERIFY(runs >= 3);
        const QList<double> inputs = Column(dialog->runs(), 1, separator);
        const QList<double> results = Column(dialog->runs(), 2, separator);
        // Shown to seven significant digits, as many as the search's tolerance of 1e-6 justifies.
        QVERIFY(std::fabs(inputs.last() - found) <= 5e-7 * found);
        QVERIFY(std::fabs(results.last() - 80) <= 1.5e-6 * 80);
        for (int row = 0; row < runs; ++row)
            for (const int column : {1, 2})
                QVERIFY2(SignificantDigits(dialog->runs()->item(row, column)->text()) <= 7,
                         qPrintable(dialog->runs()->item(row, column)->text()));
        QVERIFY2(dialog->status()->text().endsWith(QStringLiteral("\nRuns: %1").arg(runs)),
                 qPrintable(dialog->status()->text()));
        QVERIFY(dialog->status()->text().startsWith(QStringLiteral("Found: Flow Rate (cm3/s) = ")));

        // The value found gives the target in a run with the search's tolerances, and in an OK
        // run (the normal tolerances) to about a tenth of a percent.
        quorvane::CalculationInputs again = *window->currentInputs().inputs;
        again.FlowRate = found;
        const double precise =
            *quorvane::RunAndDerive(again, quorvane::PreciseSolverSettings()).inletPressureKgfCm2;
        QVERIFY(std::fabs(precise - 80) <= 1e-6 * 80);
        const double normal = *quorvane::RunAndDerive(again, {}).inletPressureKgfCm2;
        QVERIFY2(std::fabs(normal - 80) <= 2e-3 * 80, qPrintable(QString::number(normal, 'g', 10)));

        QVERIFY(dialog->copyButton()->isEnabled());
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        // What the dialog shows is what it copies: seven digits, and they reach the target to
        // the search's tolerance and the rounding's.
        const QString copied = window->Edit(4)->text();
        QCOMPARE(copied, FoundText(dialog->status()->text()));
        QVERIFY2(SignificantDigits(copied) <= 7, qPrintable(copied));
        const double typed = *quorvane::ParseReal(copied.toStdString(), separator);
        QVERIFY(std::fabs(typed - found) <= 5e-7 * found);
        again.FlowRate = typed;
        const double fromCopy =
            *quorvane::RunAndDerive(again, quorvane::PreciseSolverSettings()).inletPressureKgfCm2;
        QVERIFY2(std::fabs(fromCopy - 80) <= 2e-6 * 80,
                 qPrintable(QString::number(fromCopy, 'g', 12)));

        // A new attempt that cannot start leaves nothing of the last search to copy.
        dialog->rangeGiven()->setChecked(true);
        dialog->rangeFrom()->setText(QStringLiteral("5"));
        dialog->rangeTo()->setText(QStringLiteral("5"));
        QVERIFY(!dialog->solve());
        QVERIFY(!dialog->copyButton()->isEnabled());
        QVERIFY(!dialog->found());
    }

    // The base case carries the material in force.
    void aSearchRunsWithTheMaterialInForce() {
        auto window = openWindow();
        smallGrid(*window);
        window->materialInForce().useMaterial(CrossMelt());
        SolveForDialog* dialog = window->solveFor();
        QVERIFY(dialog->choose(Field::WallTemperature1, "outlet_average_temperature_c"));
        dialog->target()->setText(QStringLiteral("288"));
        QSignalSpy ended(dialog, &SolveForDialog::searchEnded);
        QVERIFY(dialog->solve());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 120000);
        QVERIFY2(dialog->found(), qPrintable(dialog->status()->text()));
        quorvane::CalculationInputs again = *window->currentInputs().inputs;
        QVERIFY(again.Material && again.Material->name == "Cross melt");
        again.WallTemperature1 = *dialog->found();
        const double reached = *quorvane::RunAndDerive(again, quorvane::PreciseSolverSettings())
                                    .outletAverageTemperature;
        QVERIFY(std::fabs(reached - 288) <= 1e-6 * 288);
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QCOMPARE(window->Edit(15)->text(), FoundText(dialog->status()->text()));
        QVERIFY(std::fabs(window->Edit(15)->text().toDouble() - *dialog->found()) <=
                5e-7 * *dialog->found());
    }

    void cancelStopsTheSearch() {
        // The finest grid the fields take, so that a run takes long enough to be timed, and a
        // pressure no flow rate gives: the search would go on for some forty runs.
        auto window = openWindow();
        Retype(window->Edit(5), QStringLiteral("100"));
        Retype(window->Edit(6), QStringLiteral("1000"));
        SolveForDialog* dialog = window->solveFor();
        dialog->target()->setText(QStringLiteral("1e7"));
        QSignalSpy ended(dialog, &SolveForDialog::searchEnded);
        QVERIFY(dialog->solve());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->runs()->rowCount() >= 1, 120000);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QCOMPARE(ended.size(), 1);
        const int runs = dialog->runs()->rowCount();
        QVERIFY(!dialog->searching());
        QVERIFY(!dialog->found());
        QVERIFY(dialog->solveButton()->isEnabled());
        QVERIFY(!dialog->copyButton()->isEnabled());
        QCOMPARE(dialog->status()->text(),
                 runs == 1 ? QStringLiteral("The search was cancelled after 1 run.")
                           : QStringLiteral("The search was cancelled after %1 runs.").arg(runs));
        // The search's thread ends after the run it was making, and shows no run after it.
        QTRY_VERIFY_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount() == 0, 120000);
        QCOMPARE(dialog->runs()->rowCount(), runs);
        QCOMPARE(ended.size(), 1);
    }

    void aTargetOutOfReachShowsTheCoresMessage() {
        auto window = openWindow();
        smallGrid(*window);
        SolveForDialog* dialog = window->solveFor();
        dialog->target()->setText(QStringLiteral("500"));
        dialog->rangeGiven()->setChecked(true);
        dialog->rangeFrom()->setText(QStringLiteral("50"));
        dialog->rangeTo()->setText(QStringLiteral("150"));
        QSignalSpy ended(dialog, &SolveForDialog::searchEnded);
        QVERIFY(dialog->solve());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 120000);
        QVERIFY(!dialog->found());
        QVERIFY(!dialog->copyButton()->isEnabled());

        quorvane::GoalSeekRequest request;
        request.input = Field::FlowRate;
        request.target = quorvane::FindDerivedQuantity("inlet_pressure_kgf_cm2");
        request.targetValue = 500;
        request.between = {{50.0, 150.0}};
        QString message;
        try {
            quorvane::SeekGoal(*window->currentInputs().inputs, request);
        } catch (const quorvane::GoalSeekError& error) {
            QCOMPARE(error.kind(), quorvane::GoalSeekError::Kind::NotReached);
            message = QString::fromStdString(error.what());
        }
        QVERIFY(message.startsWith(QStringLiteral("inlet_pressure_kgf_cm2 = 500 is not reached")));
        QCOMPARE(dialog->status()->text(), QStringLiteral("No value found: ") + message);
        QCOMPARE(dialog->runs()->rowCount(), 2); // the two ends of the range
    }

    void choicesThatCannotBeSearchedAreToldAndNothingRuns_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("status");
        QTest::newRow("field not a number")
            << 1 << "abc"
            << "80"
            << "The inputs in the window do not run: Input value is not correct!";
        QTest::newRow("field not valid") << 2 << "0"
                                         << "80"
                                         << "The inputs in the window do not run: Value of Slit "
                                            "Opening is not correct";
        QTest::newRow("no target") << 1 << "138.16"
                                   << ""
                                   << "The target value is not a number.";
        QTest::newRow("target with the other separator") << 1 << "138.16"
                                                         << "80,5"
                                                         << "The target value is not a number.";
    }
    void choicesThatCannotBeSearchedAreToldAndNothingRuns() {
        QFETCH(int, edit);
        QFETCH(QString, text);
        QFETCH(QString, target);
        QFETCH(QString, status);
        auto window = openWindow();
        Retype(window->Edit(edit), text);
        SolveForDialog* dialog = window->solveFor();
        dialog->target()->setText(target);
        QVERIFY(!dialog->solve());
        QCOMPARE(dialog->status()->text(), status);
        QVERIFY(!dialog->searching());
        QCOMPARE(dialog->runs()->rowCount(), 0);
    }

    // A run that leaves its material's range is marked in its results window, opened after the
    // run; run again inside the range, the window, still open, follows its file and drops the
    // mark.
    void aRunOutsideItsMaterialsRangeIsMarkedInItsResultsWindow() {
        auto window = openWindow();
        smallGrid(*window);
        quorvane::MaterialData melt = CrossMelt();
        melt.range = quorvane::MaterialRange{190, 230, 1e-3, 1e6, std::nullopt};
        window->materialInForce().useMaterial(melt);
        window->Edit(18)->setText(QStringLiteral("hot.txt"));
        window->BitBtn2->click();
        QCOMPARE(presenter_.events.value(0), QStringLiteral("finished"));
        QVERIFY(window->openLastResults());
        quorvane::ResultsWindow* results =
            window->resultsWindows().find(QFile::encodeName(path(QStringLiteral("hot.txt"))));
        QVERIFY(results);
        // One warning, the temperature's; the thermal values' note is told in the tooltip.
        const QString mark = results->runWarning();
        QVERIFY2(mark.startsWith(QStringLiteral("\u26A0 The melt reaches ")) &&
                     mark.contains(QStringLiteral(" K above the material's range (190 to 230 "
                                                  "degC), first at station 1.")) &&
                     !mark.contains(QLatin1Char('\n')),
                 qPrintable(mark));
        QVERIFY(results->runWarningLabel()->isVisible());
        const QString tip = results->runWarningLabel()->toolTip();
        QVERIFY2(tip.contains(mark.mid(2)) && tip.contains(QStringLiteral("thermal")),
                 qPrintable(tip));

        melt.range = quorvane::MaterialRange{150, 400, 1e-3, 1e6, std::nullopt};
        window->materialInForce().useMaterial(melt);
        window->BitBtn2->click();
        QTRY_COMPARE(results->runWarning(), QString());
        QVERIFY(results->runWarningLabel()->isHidden());
    }

    void theUnitsOfResultsWindowsAreRememberedFromOneStartToTheNext() {
        const QString ini = path(QStringLiteral("settings/quorvane.conf"));
        QVERIFY(quorvane::testing::WriteRun(path(QStringLiteral("a.txt"))));
        QVERIFY(quorvane::testing::WriteRun(path(QStringLiteral("b.txt"))));
        const DerivedUnits bar{DerivedUnits::System::SI, DerivedUnits::Pressure::Bar};
        {
            SessionMemory memory(ini);
            auto window = openWindow();
            window->setSessionMemory(&memory);
            QVERIFY(window->openResultFile(QFile::encodeName(path(QStringLiteral("a.txt")))));
            quorvane::ResultsWindow* a = window->resultsWindows().windows().first();
            QCOMPARE(a->units(), DerivedUnits{});
            a->findChild<QComboBox*>(QStringLiteral("units"))->setCurrentIndex(1);
            a->findChild<QComboBox*>(QStringLiteral("siPressure"))->setCurrentIndex(1);
            QCOMPARE(memory.derivedUnits(), bar);
            // A window opened later, in the same session, shows the same units.
            QVERIFY(window->openResultFile(QFile::encodeName(path(QStringLiteral("b.txt")))));
            QCOMPARE(window->resultsWindows().find(QFile::encodeName(path("b.txt")))->units(), bar);
        }
        {
            SessionMemory memory(ini);
            auto window = openWindow();
            window->setSessionMemory(&memory);
            QVERIFY(window->openResultFile(QFile::encodeName(path(QStringLiteral("a.txt")))));
            quorvane::ResultsWindow* a = window->resultsWindows().windows().first();
            QCOMPARE(a->units(), bar);
            QCOMPARE(a->findChild<QComboBox*>(QStringLiteral("units"))->currentText(),
                     QStringLiteral("SI"));
            QCOMPARE(a->findChild<QComboBox*>(QStringLiteral("siPressure"))->currentText(),
                     QStringLiteral("bar"));
            QTRY_VERIFY(!a->derivingResults());
            const QString summary = a->summary()->text(true);
            QVERIFY2(summary.contains(QStringLiteral("\nInlet pressure (pressure drop) (bar)\t")),
                     qPrintable(summary));
        }
    }
};

QTEST_MAIN(AnswersTests)
#include "AnswersTests.moc"
