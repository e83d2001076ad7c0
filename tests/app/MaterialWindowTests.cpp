// Materials in the desktop program, on the offscreen platform: the main window with a
// material other than the built-in one in force, the material dialog, the fit dialog and the
// notes a run leaves. Modal dialogs are driven from a timer once they are shown.

#include "app/Main_S.h"
#include "app/MaterialInForce.h"
#include "app/SessionMemory.h"
#include "app/material/FitDialog.h"
#include "app/material/MaterialDialog.h"
#include "app/material/MaterialEditor.h"
#include "app/material/MaterialFields.h"
#include "app/material/MaterialFileChooser.h"
#include "charts/ChartElements.h"
#include "charts/RunNotesMessage.h"
#include "core/material/MaterialCurves.h"
#include "support/SyntheticMeasurements.h"
#include "tests/app/FileDialogAnswer.h"
#include "tests/app/RecordingPresenter.h"
#include "tests/app/TestFolder.h"

#include "core/CaseFile.h"
#include "core/InputFields.h"
#include "core/ResultReader.h"
#include "core/base/NumberText.h"
#include "core/material/MaterialFile.h"
#include "core/material/Models.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QXYSeries>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

using quorvane::Field;
using quorvane::MaterialData;

namespace {

MaterialData Shipped(const char* id) {
    return quorvane::ReadMaterialFile(
        (std::filesystem::path(QUORVANE_SHIPPED_MATERIALS) / (std::string(id) + ".toml")).string());
}

// Runs `act` on the next modal dialog of kind D once it is shown; a dialog that never comes
// fails the test that waited for it.
template <typename D> void WhenShown(QObject* context, std::function<void(D*)> act) {
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(10);
}

// The value of a chart's line series `id` nearest to the rate `rate`.
QPointF PointNear(QChart* chart, const QString& id, double rate) {
    for (QAbstractSeries* series : chart->series()) {
        if (series->objectName() != id)
            continue;
        QPointF best;
        for (const QPointF& p : static_cast<QXYSeries*>(series)->points())
            if (best.isNull() ||
                std::abs(std::log(p.x() / rate)) < std::abs(std::log(best.x() / rate)))
                best = p;
        return best;
    }
    return {};
}

QStringList SeriesIds(QChart* chart) {
    QStringList ids;
    for (QAbstractSeries* series : chart->series())
        ids << series->objectName();
    return ids;
}

// Measurements of a Cross melt with an Arrhenius shift referred to 200 degC, without scatter.
MaterialData CrossArrheniusMelt() {
    MaterialData m;
    m.name = "Cross-Arrhenius melt";
    m.law = "cross";
    const double pa = quorvane::UnitsOf(quorvane::Quantity::Stress).siToProgram;
    m.lawValues = {2000 * pa, 0.3, 40000 * pa};
    m.shift = "arrhenius";
    m.shiftValues = {45000, 200};
    return m;
}

QString MeasurementCsv(const QString& folder) {
    quorvane::testing::SyntheticPlan plan;
    plan.material = CrossArrheniusMelt();
    plan.temperatures = {180, 200, 220};
    plan.lowestRate = 0.1;
    plan.highestRate = 3000;
    plan.perTemperature = 8;
    const QString path = folder + QStringLiteral("/melt.csv");
    WriteText(path, QByteArray::fromStdString(
                        quorvane::testing::ToCsv(quorvane::testing::Synthesize(plan))));
    return path;
}

} // namespace

class MaterialWindowTests : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> openWindow() {
        auto window = std::make_unique<TForm1>(presenter_, [] { return separator_; });
        window->materialInForce().setMaterialFolders(folders());
        window->show();
        return window;
    }
    std::vector<std::filesystem::path> folders() const {
        return {library().toStdString(), QUORVANE_SHIPPED_MATERIALS};
    }
    QString library() const { return temp_->path() + QStringLiteral("/library"); }
    QString tempPath() const { return temp_->path(); }
    std::unique_ptr<quorvane::MaterialDialog> openDialog(const MaterialData& material) {
        return std::make_unique<quorvane::MaterialDialog>(
            material, folders(), std::array<double, 3>{275, 285, 295}, '.');
    }
    QStringList shownTexts(TForm1& window) const {
        QStringList texts;
        for (int number = 1; number <= 18; ++number)
            texts << window.Edit(number)->text();
        return texts;
    }

    RecordingPresenter presenter_;
    inline static char separator_ = '.';
    std::unique_ptr<WorkingFolder> temp_;

private slots:
    void init() {
        presenter_ = RecordingPresenter();
        separator_ = '.';
        temp_ = std::make_unique<WorkingFolder>();
        QVERIFY(temp_->isValid());
        QVERIFY(QDir().mkpath(library()));
    }

    void cleanup() { temp_.reset(); }

    // --- the main window ---------------------------------------------------------------------

    // A case saved, the window emptied, the case opened again: the run writes the very same
    // bytes, the material (edited, never saved in the library) included.
    void aSavedCaseRunsToTheSameResultFile_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<bool>("ownMaterial");
        QTest::newRow("built-in, full stop") << '.' << false;
        QTest::newRow("edited material, full stop") << '.' << true;
        QTest::newRow("edited material, comma") << ',' << true;
    }
    void aSavedCaseRunsToTheSameResultFile() {
        QFETCH(char, separator);
        QFETCH(bool, ownMaterial);
        separator_ = separator;
        auto window = openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
        window->Edit(4)->setText(separator == ',' ? QStringLiteral("97,5")
                                                  : QStringLiteral("97.5"));
        window->Edit(6)->setText(QStringLiteral("30"));
        if (ownMaterial) {
            MaterialData edited = Shipped("ldpe-power-law");
            edited.name = "LDPE (edited)";
            edited.lawValues.front() *= 1.1;
            window->materialInForce().useMaterial(edited);
        }
        window->Edit(18)->setText(QStringLiteral("first.txt"));
        window->BitBtn2->click();
        QCOMPARE(presenter_.events.value(0), QStringLiteral("finished"));
        const QByteArray first = ReadAll(QStringLiteral("first.txt"));
        QVERIFY(!first.isEmpty());

        QVERIFY(window->saveCase(QStringLiteral("pump.toml")));
        QCOMPARE(window->windowTitle(), QStringLiteral("pump.toml[*] \u2014 Quorvane"));
        QVERIFY(!window->isWindowModified());
        const QStringList saved = shownTexts(*window);

        window->newCase();
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
        QVERIFY(!window->materialInForce().ownMaterial());
        QCOMPARE(window->Edit(4)->text(),
                 separator == ',' ? QStringLiteral("103,0") : QStringLiteral("103.0"));

        QVERIFY(window->openCase(QStringLiteral("pump.toml")));
        QCOMPARE(shownTexts(*window), saved);
        QCOMPARE(window->materialInForce().ownMaterial(), ownMaterial);
        QVERIFY(!window->isWindowModified());
        window->Edit(18)->setText(QStringLiteral("second.txt"));
        QVERIFY(window->isWindowModified());
        window->BitBtn2->click();
        QCOMPARE(ReadAll(QStringLiteral("second.txt")), first);

        // And from the result file's head alone, into a third file.
        window->newCase();
        window->Edit(18)->setText(QStringLiteral("third.txt"));
        QVERIFY(window->inputsFromResultFile(QStringLiteral("first.txt")));
        QCOMPARE(window->Edit(18)->text(), QStringLiteral("third.txt"));
        QCOMPARE(window->materialInForce().ownMaterial(), ownMaterial);
        window->BitBtn2->click();
        QCOMPARE(ReadAll(QStringLiteral("third.txt")), first);
    }

    // New, Open and Quit ask before unsaved edits go: Save writes them first, Discard drops them,
    // Cancel leaves everything as it was; a case without edits is not asked about.
    void unsavedEditsAreAskedAbout_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer"); // QMessageBox::NoButton: no edits, so no question
        for (const char* command : {"newCase", "openCase", "quit"}) {
            QTest::addRow("%s, no edits", command) << command << int(QMessageBox::NoButton);
            QTest::addRow("%s, save", command) << command << int(QMessageBox::Save);
            QTest::addRow("%s, discard", command) << command << int(QMessageBox::Discard);
            QTest::addRow("%s, cancel", command) << command << int(QMessageBox::Cancel);
        }
    }
    void unsavedEditsAreAskedAbout() {
        QFETCH(QString, command);
        QFETCH(int, answer);
        auto window = openWindow();
        window->Edit(4)->setText(QStringLiteral("90"));
        QVERIFY(window->saveCase(QStringLiteral("other.toml")));
        window->Edit(4)->setText(QStringLiteral("55"));
        QVERIFY(window->saveCase(QStringLiteral("pump.toml")));
        const bool edited = answer != int(QMessageBox::NoButton);
        if (edited)
            window->Edit(4)->setText(QStringLiteral("77"));
        QCOMPARE(window->isWindowModified(), edited);

        bool asked = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal);
                box && box->objectName() == QStringLiteral("unsavedEdits")) {
                asked = true;
                box->button(QMessageBox::StandardButton(answer))->click();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                TypeAndAccept(files, QDir::current().filePath(QStringLiteral("other.toml")));
            }
        });
        poll.start(10);
        window->command(command)->trigger();
        poll.stop();

        QCOMPARE(asked, edited);
        const auto flowOnDisk = [] {
            return QString::fromStdString(quorvane::ReadCaseFile("pump.toml")
                                              .texts[static_cast<std::size_t>(Field::FlowRate)]);
        };
        QCOMPARE(flowOnDisk(),
                 answer == int(QMessageBox::Save) ? QStringLiteral("77") : QStringLiteral("55"));
        if (answer == int(QMessageBox::Cancel)) {
            QCOMPARE(window->Edit(4)->text(), QStringLiteral("77"));
            QVERIFY(window->isWindowModified());
            QVERIFY(window->isVisible());
            QVERIFY(window->caseFile().endsWith(QStringLiteral("/pump.toml")));
        } else if (command == QStringLiteral("newCase")) {
            QCOMPARE(window->Edit(4)->text(), QStringLiteral("103.0"));
            QVERIFY(window->caseFile().isEmpty());
        } else if (command == QStringLiteral("openCase")) {
            QCOMPARE(window->Edit(4)->text(), QStringLiteral("90"));
            QVERIFY(window->caseFile().endsWith(QStringLiteral("/other.toml")));
        } else {
            QVERIFY(!window->isVisible());
        }
    }

    void aCaseThatCannotBeReadIsToldAndChangesNothing() {
        auto window = openWindow();
        WriteText(QStringLiteral("broken.toml"), "[fields]\nflow = \"90\"\n");
        const QStringList before = shownTexts(*window);
        QVERIFY(!window->openCase(QStringLiteral("broken.toml")));
        QVERIFY(
            presenter_.events.value(0).contains(QStringLiteral("has no field called \"flow\"")));
        QCOMPARE(shownTexts(*window), before);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
    }

    // The list marks the material the runs use, whichever entry is looked at; once it marked
    // nothing, and the first entry looked like the one in force.
    void theLibraryListMarksTheMaterialInForce() {
        const QString inForceId = QStringLiteral("ldpe-power-law");
        quorvane::MaterialDialog dialog(Shipped("ldpe-power-law"), folders(), {180, 200, 220}, '.');
        QListWidgetItem* marked = dialog.inForceEntry();
        QVERIFY(marked);
        QCOMPARE(marked->data(quorvane::MaterialDialog::IdRole).toString(), inForceId);
        QVERIFY(marked->font().bold());
        QVERIFY(marked->toolTip().startsWith(QStringLiteral("In force")));
        QVERIFY(dialog.chooseLibraryEntry(QStringLiteral("ldpe-carreau-wlf")));
        QCOMPARE(dialog.inForceEntry(), marked);
        int bold = 0;
        for (QListWidgetItem* item :
             dialog.findChild<QListWidget*>()->findItems(QStringLiteral("*"), Qt::MatchWildcard))
            bold += item->font().bold() ? 1 : 0;
        QCOMPARE(bold, 1);

        // An edited material is in no library: nothing is marked.
        MaterialData edited = Shipped("ldpe-power-law");
        edited.lawValues.front() *= 2;
        quorvane::MaterialDialog other(edited, folders(), {180, 200, 220}, '.');
        QVERIFY(other.inForceEntry() == nullptr);
    }

    // A material file dropped on the material dialog opens there, measurements dropped on the
    // fit dialog are fitted; anything else is refused at the door.
    void filesDroppedOnTheDialogsOpen() {
        const auto drop = [](QWidget* target, const QString& path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &dropped);
            return dropped.isAccepted();
        };
        const QString toml = tempPath() + QStringLiteral("/Dropped.TOML");
        QVERIFY(
            QFile::copy(QStringLiteral(QUORVANE_SHIPPED_MATERIALS "/ldpe-power-law.toml"), toml));
        const QString csv = MeasurementCsv(tempPath());

        quorvane::MaterialDialog material(CrossArrheniusMelt(), folders(), {180, 200, 220}, '.');
        QVERIFY(material.acceptDrops());
        QVERIFY(!drop(&material, csv));
        QVERIFY(drop(&material, toml));
        QCOMPARE(material.material(), Shipped("ldpe-power-law"));

        quorvane::FitDialog fit('.', library().toStdString());
        QSignalSpy shown(&fit, &quorvane::FitDialog::fitShown);
        QVERIFY(!drop(&fit, toml));
        QVERIFY(drop(&fit, csv));
        QVERIFY(shown.wait(30000));
        QVERIFY2(fit.useButton()->isEnabled(), qPrintable(fit.statusLabel()->text()));
    }

    void aLibraryMaterialSaysInTheLawFieldsWhatTheRunUses() {
        auto window = openWindow();
        const QStringList before = shownTexts(*window);
        QVERIFY(!window->materialInForce().ownMaterial());
        window->materialInForce().useMaterial(Shipped("ldpe-carreau-wlf"));
        QVERIFY(window->materialInForce().ownMaterial());

        const QStringList captions{"Material: LDPE (Carreau-WLF)", "Viscosity Law: carreau-yasuda",
                                   "Temperature Shift: wlf", "Coefficients: Ctrl+M shows them",
                                   "(the Sutterby set is not used)"};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(window->Label(7 + k)->text(), captions[k]);
            QCOMPARE(window->Edit(7 + k)->text(), QString());
            QVERIFY(!window->Edit(7 + k)->isEnabled());
        }
        // The same places and sizes as the numbers they stand in for.
        QCOMPARE(window->Edit(7)->geometry(), QRect(247, 173, 80, 23));
        QCOMPARE(window->Edit(11)->geometry(), QRect(247, 275, 80, 23));
        QCOMPARE(window->Label(7)->pos(), QPoint(15, 176));
        QVERIFY(window->Label(7)->toolTip().contains(QLatin1String("Rao")));
        QVERIFY(window->GroupBox1->toolTip().contains(QLatin1String("LDPE (Carreau-WLF)")));
        // The material gives no thermal properties: the thermal fields keep their texts.
        for (const int number : {1, 2, 3, 4, 5, 6, 12, 13, 14, 15, 16, 17, 18})
            QCOMPARE(window->Edit(number)->text(), before[number - 1]);

        window->BitBtn2->click();
        // After the finish dialog, the note that the run took the form's thermal values.
        QCOMPARE(presenter_.events.size(), 2);
        QCOMPARE(presenter_.events.at(0), QStringLiteral("finished"));
        QVERIFY2(presenter_.events.at(1).contains(QLatin1String("gives no thermal properties")),
                 qPrintable(presenter_.events.at(1)));
        const quorvane::ResultContents result = quorvane::ReadResultFile("result.txt");
        QVERIFY(result.inputs.Material.has_value());
        QCOMPARE(result.inputs.Material->name, std::string("LDPE (Carreau-WLF)"));
        QCOMPARE(result.inputs.Material->law, std::string("carreau-yasuda"));
        QCOMPARE(result.inputs.Material->shift, std::string("wlf"));
        QCOMPARE(window->calculationInputs().Material->lawValues,
                 Shipped("ldpe-carreau-wlf").lawValues);
        // The unused fields were read as their defaults, not as the words they show.
        QCOMPARE(window->calculationInputs().SutterbyEta0, 13.8);
    }

    void theBuiltInMaterialRestoresTheOriginalTextsAndRuns() {
        auto window = openWindow();
        const QStringList original = shownTexts(*window);
        QStringList captions;
        for (int number = 7; number <= 11; ++number)
            captions << window->Label(number)->text();
        MaterialData warm = Shipped("ldpe-power-law");
        warm.density = 0.75;
        warm.specificHeat = 0.5;
        window->materialInForce().useMaterial(warm);
        QCOMPARE(window->Edit(12)->text(), QStringLiteral("0.75"));
        QCOMPARE(window->Edit(13)->text(), QStringLiteral("0.5"));
        QCOMPARE(window->Edit(14)->text(), QStringLiteral(".00052"));

        window->materialInForce().useBuiltInMaterial();
        QVERIFY(!window->materialInForce().ownMaterial());
        QCOMPARE(shownTexts(*window), original);
        for (int number = 7; number <= 11; ++number) {
            QCOMPARE(window->Label(number)->text(), captions[number - 7]);
            QVERIFY(window->Edit(number)->toolTip().isEmpty());
            QVERIFY(window->Label(number)->toolTip().isEmpty());
        }
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        QVERIFY(!window->calculationInputs().Material.has_value());
        QCOMPARE(ReadAll(QStringLiteral("result.txt")),
                 ReadAll(QStringLiteral(QUORVANE_GOLDEN_DIR "/default.txt")));
    }

    // Edited coefficients of the built-in law go into its five fields, where the run reads
    // them as the original program would; unchanged ones keep their original texts.
    void anEditedBuiltInSetFillsTheFiveFields() {
        auto window = openWindow();
        MaterialData edited = window->materialInForce().builtInMaterial();
        edited.lawValues[0] = 15.25;
        edited.shiftValues[0] = 9000;
        window->materialInForce().useMaterial(edited);
        QVERIFY(!window->materialInForce().ownMaterial());
        const QStringList expected{"15.25", ".42", "0.3", "9000", "-18.58"};
        for (int k = 0; k < 5; ++k)
            QCOMPARE(window->Edit(7 + k)->text(), expected[k]);
        QCOMPARE(window->Label(7)->text(), QStringLiteral("Sutterby Model Para. (gf.s/cm2)"));
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
        QCOMPARE(window->calculationInputs().SutterbyEta0, 15.25);
        QCOMPARE(window->calculationInputs().ShiftAA, 9000.0);
        QVERIFY(!window->calculationInputs().Material.has_value());

        // Under a comma the five fields follow the separator; the words of another material
        // stay as they are.
        separator_ = ',';
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(window.get(), &change);
        QCOMPARE(window->Edit(7)->text(), QStringLiteral("15,25"));
        QCOMPARE(window->Edit(8)->text(), QStringLiteral(",42"));
        window->materialInForce().useMaterial(Shipped("ldpe-power-law"));
        QCoreApplication::sendEvent(window.get(), &change);
        QCOMPARE(window->Label(7)->text(), QStringLiteral("Material: LDPE (power law)"));
        QCOMPARE(window->Edit(7)->text(), QString());
    }

    // A name longer than the room before the field is cut short there, never under it.
    void aLongNameEndsBeforeTheFieldBesideIt() {
        auto window = openWindow();
        MaterialData named = Shipped("ldpe-power-law");
        named.name =
            "Low-density polyethylene, film grade, lot 2024-117, from the supplier's sheet";
        window->materialInForce().useMaterial(named);
        QLabel* label = window->Label(7);
        QVERIFY(label->text().startsWith(QLatin1String("Material: Low-density")));
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->geometry().right() < window->Edit(7)->x());
        QVERIFY(label->toolTip().startsWith(QString::fromStdString(named.name)));
    }

    // A library whose built-in entry was edited by hand lends the built-in material neither
    // its numbers nor its words: default runs stay the original program's.
    void anEditedLibraryEntryDoesNotChangeTheBuiltInNumbers() {
        const MaterialData shipped = Shipped("builtin-sutterby");
        QCOMPARE(quorvane::DefaultMaterial(folders()), shipped);
        MaterialData changed = shipped;
        changed.lawValues[0] = 20;
        quorvane::WriteMaterialFile(
            (library() + QStringLiteral("/builtin-sutterby.toml")).toStdString(), changed,
            quorvane::UnitSystem::GramForceCentimetre);
        const MaterialData builtIn = quorvane::DefaultMaterial(folders());
        QCOMPARE(builtIn.lawValues, shipped.lawValues);
        QCOMPARE(builtIn.density, shipped.density);
        QVERIFY(builtIn.source.empty());
        auto window = openWindow();
        QCOMPARE(window->Edit(7)->text(), QStringLiteral("13.8"));
    }

    void theMaterialMenuNamesTheMaterialInForce() {
        auto window = openWindow();
        std::unique_ptr<QMenu> menu(window->materialInForce().materialMenu(window.get()));
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        QCOMPARE(texts, (QStringList{"Material: Built-in Sutterby melt", "Choose from &library...",
                                     "&Open material file...", "&Edit material...",
                                     "&Fit from measurements...", "Use the &built-in material"}));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("useBuiltInMaterial"))->isEnabled());
        QCOMPARE(menu->findChild<QAction*>(QStringLiteral("editMaterial"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_M));
        QVERIFY(window->GroupBox1->toolTip().contains(QLatin1String("Ctrl+M")));

        window->materialInForce().useMaterial(Shipped("ldpe-power-law"));
        menu.reset(window->materialInForce().materialMenu(window.get()));
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Material: LDPE (power law)"));
        QAction* builtIn = menu->findChild<QAction*>(QStringLiteral("useBuiltInMaterial"));
        QVERIFY(builtIn->isEnabled());
        builtIn->trigger();
        QVERIFY(!window->materialInForce().ownMaterial());
        QCOMPARE(window->Edit(7)->text(), QStringLiteral("13.8"));
    }

    void ctrlMOpensTheDialogAndItsChoiceIsPutInForce() {
        auto window = openWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        bool shown = false;
        WhenShown<quorvane::MaterialDialog>(this, [&](quorvane::MaterialDialog* dialog) {
            shown = true;
            // It opens on the material in force, the built-in library entry selected.
            QCOMPARE(dialog->material(), window->materialInForce().builtInMaterial());
            QCOMPARE(dialog->library()->currentItem()->data(quorvane::MaterialDialog::IdRole),
                     QVariant(QStringLiteral("builtin-sutterby")));
            QVERIFY(dialog->chooseLibraryEntry(QStringLiteral("ldpe-power-law")));
            QCOMPARE(dialog->material().name, std::string("LDPE (power law)"));
            dialog->useButton()->click();
        });
        QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(shown);
        QCOMPARE(window->materialInForce().material(), Shipped("ldpe-power-law"));
        QCOMPARE(window->Label(7)->text(), QStringLiteral("Material: LDPE (power law)"));
        // The window's focus is where it was.
        QCOMPARE(window->focusWidget(), window->BitBtn2);
    }

    void aMaterialFileOpensInTheDialogAndIsUsedFromThere() {
        auto window = openWindow();
        const QString path = tempPath() + QStringLiteral("/melt.toml");
        quorvane::WriteMaterialFile(path.toStdString(), CrossArrheniusMelt(),
                                    quorvane::UnitSystem::SI);
        bool shown = false;
        WhenShown<quorvane::MaterialDialog>(this, [&](quorvane::MaterialDialog* dialog) {
            shown = true;
            QCOMPARE(dialog->fileLabel()->text(), QStringLiteral("From ") + path);
            QCOMPARE(dialog->material().name, std::string("Cross-Arrhenius melt"));
            dialog->useButton()->click();
        });
        QVERIFY(window->materialInForce().openMaterialFile(path));
        QVERIFY(shown);
        QCOMPARE(window->materialInForce().material().law, std::string("cross"));
        QCOMPARE(window->Label(7)->text(), QStringLiteral("Material: Cross-Arrhenius melt"));
        QVERIFY(presenter_.events.isEmpty());
    }

    void aMaterialFileThatCannotBeUsedIsToldInOneMessage() {
        auto window = openWindow();
        const QString path = tempPath() + QStringLiteral("/bad.toml");
        WriteText(path, "name = \"bad\"\nunits = \"SI\"\n[viscosity]\nlaw = \"cross\"\n"
                        "eta0 = 100\nn = 1.5\ntau_star = 1000\n[shift]\nkind = \"none\"\n");
        QVERIFY(!window->materialInForce().openMaterialFile(path));
        QCOMPARE(presenter_.events,
                 QStringList{QStringLiteral("message:This material file cannot be used: ") + path +
                             QStringLiteral(":6: n must lie in (0, 1], not 1.5")});
        QVERIFY(!window->materialInForce().ownMaterial());
    }

    void theLastMaterialIsRememberedFromOneStartToTheNext() {
        const QString ini = tempPath() + QStringLiteral("/settings/quorvane.conf");
        MaterialData fitted = Shipped("ldpe-carreau-wlf");
        fitted.name = "Never saved";
        fitted.lawValues[0] = 1234.5678901234567;
        {
            SessionMemory memory(ini);
            auto window = openWindow();
            window->setSessionMemory(&memory);
            window->materialInForce().useMaterial(fitted);
        }
        {
            SessionMemory memory(ini);
            auto window = openWindow();
            QVERIFY(!window->materialInForce().ownMaterial());
            window->setSessionMemory(&memory);
            QCOMPARE(window->materialInForce().material(), fitted); // to the last bit
            QCOMPARE(window->Label(7)->text(), QStringLiteral("Material: Never saved"));
            window->materialInForce().useBuiltInMaterial();
            QVERIFY(memory.lastMaterial().isEmpty());
        }
        {
            SessionMemory memory(ini);
            memory.setLastMaterial(QStringLiteral("name = \"broken"));
            auto window = openWindow();
            window->setSessionMemory(&memory);
            QVERIFY(!window->materialInForce().ownMaterial());
            QVERIFY(memory.lastMaterial().isEmpty());
        }
    }

    // --- run notes ---------------------------------------------------------------------------

    void aRunWithANoteShowsItAfterTheFinishDialog() {
        auto window = openWindow();
        // At this flow rate the first pass at the inlet meets a zero middle velocity, which
        // the run notes.
        window->Edit(4)->setText(QStringLiteral("82.48248248248248"));
        QStringList seenInTheFinishDialog{"not called"};
        presenter_.onFinished = [&] { seenInTheFinishDialog = presenter_.events; };
        window->BitBtn2->click();
        QCOMPARE(seenInTheFinishDialog, QStringList{"finished"});
        QCOMPARE(
            presenter_.events,
            (QStringList{"finished", "message:The result file is complete. A note on this run:\n\n"
                                     "Wall test scaled by the largest velocity where the middle "
                                     "velocity was exactly zero, at station 1."}));
        // A default run has none: the finish dialog alone.
        presenter_.events.clear();
        window->Edit(4)->setText(QStringLiteral("103.0"));
        window->BitBtn2->click();
        QCOMPARE(presenter_.events, QStringList{"finished"});
    }

    void severalNotesAreListedInTheOrderMade() {
        using quorvane::NoteSeverity;
        const quorvane::RunNotes notes{
            {NoteSeverity::Warning, 12,
             "wall stress iteration stopped at its 34-pass limit at "
             "station 12"},
            {NoteSeverity::Info, 0,
             "pressure-dependent viscosity: the march was repeated 2 "
             "times until the inlet pressure settled."},
        };
        QCOMPARE(RunNotesMessage(notes),
                 QStringLiteral("The result file is complete. Notes on this run:\n\n"
                                "\u2022 Wall stress iteration stopped at its 34-pass limit at "
                                "station 12.\n"
                                "\u2022 Pressure-dependent viscosity: the march was repeated 2 "
                                "times until the inlet pressure settled."));
        QVERIFY(RunNotesMessage({}).isEmpty());
    }

    // --- the material dialog -----------------------------------------------------------------

    void theDialogShowsEveryCoefficientWithItsUnit() {
        auto dialog = openDialog(Shipped("ldpe-carreau-wlf"));
        quorvane::MaterialEditor* editor = dialog->editor();
        QTableWidget* table = editor->table();
        struct Row {
            const char* key;
            std::string program;
            const char* programUnit;
            const char* si;
            const char* siUnit;
        };
        const Row rows[] = {
            // Converted from the file's SI: six digits, not the conversion's 330.38805300484876.
            {"eta0", "330.388", "gf.s/cm2", "32400", "Pa.s"},
            {"lambda", "3.1", "s", "3.1", "s"},
            {"n", "0.38", "", "0.38", ""},
            {"c2", "424.6", "K", "424.6", "K"},
            {"t_ref", "190", "degC", "190", "degC"},
            {"density", "", "g/cm3", "", "kg/m3"},
        };
        for (const bool si : {false, true}) {
            editor->siButton()->setChecked(si);
            for (const Row& r : rows) {
                const int row = editor->rowOf(r.key);
                QVERIFY2(row >= 0, r.key);
                QCOMPARE(table->item(row, quorvane::MaterialEditor::ValueColumn)->text(),
                         si ? QString::fromLatin1(r.si) : QString::fromStdString(r.program));
                QCOMPARE(table->item(row, quorvane::MaterialEditor::UnitColumn)->text(),
                         QString::fromLatin1(si ? r.siUnit : r.programUnit));
            }
        }
        QCOMPARE(editor->lawBox()->currentData().toString(), QStringLiteral("carreau-yasuda"));
        QCOMPARE(editor->shiftBox()->currentData().toString(), QStringLiteral("wlf"));
        // Switching the units back and forth changes no value, not even in its last bit.
        QCOMPARE(dialog->material(), Shipped("ldpe-carreau-wlf"));
        QVERIFY(dialog->problem().isEmpty());
        QVERIFY(dialog->useButton()->isEnabled());
    }

    void theDialogRejectsAValueAsAMaterialFileWould_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("index above 1") << "n"
                                       << "1.5"
                                       << "n must lie in (0, 1]";
        QTest::newRow("negative viscosity") << "eta0"
                                            << "-3"
                                            << "eta0 must be above 0";
        QTest::newRow("not a number") << "lambda"
                                      << "3,1"
                                      << "lambda must be a number";
        QTest::newRow("missing") << "lambda"
                                 << ""
                                 << "the law carreau-yasuda needs lambda";
        QTest::newRow("shift") << "c2"
                               << "0"
                               << "c2 must be above 0";
        QTest::newRow("thermal") << "conductivity"
                                 << "0"
                                 << "conductivity must be above 0";
    }
    void theDialogRejectsAValueAsAMaterialFileWould() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        auto dialog = openDialog(Shipped("ldpe-carreau-wlf"));
        QVERIFY(dialog->editor()->typeValue(key.toStdString(), text));
        QCOMPARE(dialog->problem(), problem);
        QCOMPARE(dialog->problemLabel()->text(), problem);
        QVERIFY(!dialog->useButton()->isEnabled());
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(!dialog->saveTo(tempPath() + QStringLiteral("/refused.toml")));
        QVERIFY(!QFile::exists(tempPath() + QStringLiteral("/refused.toml")));
        // Mended, it can be used again.
        QVERIFY(dialog->editor()->typeValue(key.toStdString(), key == QLatin1String("conductivity")
                                                                   ? QStringLiteral("")
                                                                   : QStringLiteral("0.5")));
        QCOMPARE(dialog->problem(), QString());
        QVERIFY(dialog->useButton()->isEnabled());
    }

    void anEditedCopyIsNamedSoAndSavesToAFileThatReadsBackEqual() {
        auto dialog = openDialog(Shipped("ldpe-power-law"));
        QVERIFY(dialog->editor()->typeValue("n", QStringLiteral("0.35")));
        QVERIFY(dialog->editor()->typeValue("density", QStringLiteral("0.78")));
        const MaterialData edited = dialog->material();
        QCOMPARE(edited.name, std::string("LDPE (power law) (edited)"));
        QCOMPARE(edited.lawValues[1], 0.35);
        QCOMPARE(edited.density, std::optional<double>(0.78));

        // In the program's units the file holds every bit.
        const QString program = library() + QStringLiteral("/mine.toml");
        QVERIFY(dialog->saveTo(program));
        QCOMPARE(quorvane::ReadMaterialFile(program.toStdString()), edited);
        QVERIFY(ReadAll(program).contains("units = \"gf-cm\""));
        // Saved into a library folder, it joins the list.
        QVERIFY(dialog->chooseLibraryEntry(QStringLiteral("mine")));
        QCOMPARE(dialog->material(), edited);

        // In SI, to the rounding of the conversion.
        dialog->editor()->setUnits(quorvane::MaterialEditor::Units::SI);
        const QString si = tempPath() + QStringLiteral("/mine-si.toml");
        QVERIFY(dialog->saveTo(si));
        QVERIFY(ReadAll(si).contains("units = \"SI\""));
        const MaterialData back = quorvane::ReadMaterialFile(si.toStdString());
        QCOMPARE(back.law, edited.law);
        for (std::size_t i = 0; i < edited.lawValues.size(); ++i) {
            if (!quorvane::IsGiven(edited.lawValues[i])) // an optional coefficient left out
                QVERIFY(!quorvane::IsGiven(back.lawValues[i]));
            else
                QVERIFY(std::abs(back.lawValues[i] / edited.lawValues[i] - 1) < 1e-15);
        }
        QVERIFY(std::abs(*back.density / 0.78 - 1) < 1e-15);

        // A file that cannot be written is told in the dialog.
        QVERIFY(!dialog->saveTo(tempPath() + QStringLiteral("/no/such/folder/x.toml")));
        QVERIFY(dialog->fileLabel()->text().contains(QLatin1String("cannot be written")));
    }

    void changingTheLawKeepsTheCoefficientsItShares() {
        auto dialog = openDialog(Shipped("ldpe-carreau-wlf"));
        quorvane::MaterialEditor* editor = dialog->editor();
        editor->lawBox()->setCurrentIndex(editor->lawBox()->findData(QStringLiteral("cross")));
        emit editor->lawBox()->activated(editor->lawBox()->currentIndex());
        const MaterialData m = dialog->material();
        QCOMPARE(m.law, std::string("cross"));
        QCOMPARE(m.lawValues[0], Shipped("ldpe-carreau-wlf").lawValues[0]); // eta0
        QCOMPARE(m.lawValues[1], 0.38);                                     // n
        QCOMPARE(dialog->problem(), QStringLiteral("the law cross needs tau_star"));
        QVERIFY(editor->typeValue("tau_star", QStringLiteral("300")));
        QVERIFY(dialog->problem().isEmpty());

        // A combined model holds its own shift.
        editor->lawBox()->setCurrentIndex(editor->lawBox()->findData(QStringLiteral("cross-wlf")));
        emit editor->lawBox()->activated(editor->lawBox()->currentIndex());
        QVERIFY(!editor->shiftBox()->isEnabled());
        QVERIFY(dialog->material().shift.empty());
        QCOMPARE(editor->rowOf("c1"), -1);
        QVERIFY(editor->rowOf("d3") >= 0);
    }

    // The chart is the solver's own viscosity: a power law with an exponential shift has it
    // in closed form, eta = k exp(-b (T - t_ref))^n g^(n - 1).
    void theChartShowsTheViscosityARunComputes() {
        auto dialog = openDialog(Shipped("ldpe-power-law"));
        QChart* chart = dialog->chartView()->chart();
        QCOMPARE(SeriesIds(chart), (QStringList{"fitted 275", "fitted 285", "fitted 295"}));
        const double k = 135990, n = 0.3286, b = 0.02626293365794279;
        for (const double t : {275.0, 295.0}) {
            for (const double rate : {0.01, 1.0, 10000.0}) {
                const QPointF p = PointNear(chart, QStringLiteral("fitted %1").arg(t), rate);
                const double expected = k * std::pow(std::exp(-b * t), n) * std::pow(p.x(), n - 1);
                QVERIFY2(std::abs(p.y() / expected - 1) < 1e-12,
                         qPrintable(QStringLiteral("%1 degC, %2 1/s: %3, not %4")
                                        .arg(t)
                                        .arg(p.x())
                                        .arg(p.y())
                                        .arg(expected)));
            }
        }
        // Edited, the chart follows.
        QVERIFY(dialog->editor()->typeValue("n", QStringLiteral("1")));
        const QPointF flat =
            PointNear(dialog->chartView()->chart(), QStringLiteral("fitted 275"), 100.0);
        QVERIFY(std::abs(flat.y() / (k * std::exp(-b * 275)) - 1) < 1e-12);
    }

    // Every chart follows the palette: on a dark desktop the charts of a material and of a fit
    // are dark as the results' are, in the dark look's colours, and turn light with it.
    void materialAndFitChartsFollowADarkPalette() {
        const QPalette original = QApplication::palette();
        const auto withWindow = [&](QColor window, QColor text) {
            QPalette palette = original;
            palette.setColor(QPalette::Window, window);
            palette.setColor(QPalette::WindowText, text);
            return palette;
        };
        const QPalette dark = withWindow(QColor(0x2B, 0x2B, 0x2B), QColor(0xEE, 0xEE, 0xEE));
        const QPalette light = withWindow(QColor(0xEF, 0xEF, 0xEF), Qt::black);
        QApplication::setPalette(dark);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
        const quorvane::ChartLook look = quorvane::DarkChartLook();
        const auto series = [](QChart* chart, const QString& id) -> QXYSeries* {
            for (QAbstractSeries* s : chart->series())
                if (s->objectName() == id)
                    return qobject_cast<QXYSeries*>(s);
            return nullptr;
        };
        // The theme, and the title written light on dark.
        const auto isDark = [](QChart* chart) {
            return chart->theme() == QChart::ChartThemeDark &&
                   chart->titleBrush().color().lightness() > 128;
        };

        auto material = openDialog(Shipped("ldpe-power-law"));
        QChart* chart = material->chartView()->chart();
        QVERIFY(isDark(chart));
        for (int k = 0; k < 3; ++k) {
            QXYSeries* curve = series(chart, SeriesIds(chart).at(k));
            QVERIFY(curve != nullptr);
            QCOMPARE(curve->color(), quorvane::SeriesColour(look, k));
        }
        material->setPalette(light);
        QCOMPARE(material->chartView()->chart()->theme(), QChart::ChartThemeLight);

        quorvane::FitDialog fit('.', library().toStdString());
        QVERIFY(isDark(fit.fitChart()->chart())); // empty until a fit
        QSignalSpy shown(&fit, &quorvane::FitDialog::fitShown);
        QVERIFY(fit.openMeasurements(MeasurementCsv(tempPath())));
        QVERIFY(shown.wait(30000));
        QVERIFY2(fit.material().has_value(), qPrintable(fit.statusLabel()->text()));
        QChart* fitted = fit.fitChart()->chart();
        QChart* residuals = fit.findChild<QChartView*>(QStringLiteral("residualChart"))->chart();
        QVERIFY(isDark(fitted));
        QVERIFY(isDark(residuals));
        QCOMPARE(series(fitted, QStringLiteral("master"))->color(), look.ink);
        const QString first = SeriesIds(fitted).front();
        QVERIFY(first.startsWith(QStringLiteral("measured ")));
        QCOMPARE(series(fitted, first)->color(), quorvane::SeriesColour(look, 0));
        fit.setPalette(light);
        QCOMPARE(fit.fitChart()->chart()->theme(), QChart::ChartThemeLight);
        QCOMPARE(fit.findChild<QChartView*>(QStringLiteral("residualChart"))->chart()->theme(),
                 QChart::ChartThemeLight);
    }

    void chartTemperaturesSpreadAroundTheRun_data() {
        QTest::addColumn<QList<double>>("run");
        QTest::addColumn<QList<double>>("charted");
        QTest::newRow("defaults, spread to 20 K")
            << QList<double>{290, 280, 285} << QList<double>{275, 285, 295};
        QTest::newRow("wide") << QList<double>{200, 260, 240} << QList<double>{200, 230, 260};
        QTest::newRow("isothermal") << QList<double>{240, 240, 240} << QList<double>{230, 240, 250};
    }
    void chartTemperaturesSpreadAroundTheRun() {
        QFETCH(QList<double>, run);
        QFETCH(QList<double>, charted);
        const auto t = quorvane::ChartTemperatures(run[0], run[1], run[2]);
        QCOMPARE((QList<double>{t[0], t[1], t[2]}), charted);
    }

    // A material in force that the library does not hold (edited, fitted, opened from a file)
    // was replaced by the library's first entry as soon as the list took the focus: Ctrl+M
    // then Enter put the built-in material in force and the edit was lost.
    void mendedAMaterialOutsideTheLibraryStaysWhenTheListTakesTheFocus() {
        quorvane::MaterialDialog dialog(CrossArrheniusMelt(), folders(), {180, 200, 220}, '.');
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.library()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dialog.library()->hasFocus());
        QCoreApplication::processEvents();
        QCOMPARE(dialog.material(), CrossArrheniusMelt());
        QVERIFY(dialog.library()->selectedItems().isEmpty());

        // The first entry is still chosen by a click, though it is the current row.
        QListWidgetItem* first = dialog.library()->item(0);
        const QPoint where = dialog.library()->visualItemRect(first).center();
        QTest::mouseClick(dialog.library()->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(dialog.material().name, first->text().toStdString());

        // A library material shown is its entry, selected.
        quorvane::MaterialDialog shipped(Shipped("ldpe-power-law"), folders(), {180, 200, 220},
                                         '.');
        QCOMPARE(shipped.library()->currentItem()->data(quorvane::MaterialDialog::IdRole),
                 QVariant(QStringLiteral("ldpe-power-law")));
        QVERIFY(shipped.library()->currentItem()->isSelected());
    }

    void aTemperatureWhereTheShiftFailsHasNoCurveAndSaysWhy() {
        // The WLF shift of this material is singular at 190 - 424.6 = -234.6 degC.
        quorvane::MaterialDialog dialog(Shipped("ldpe-carreau-wlf"), folders(), {-250, -200, -150},
                                        '.');
        QCOMPARE(SeriesIds(dialog.chartView()->chart()),
                 (QStringList{"fitted -200", "fitted -150"}));
        const QString gaps = dialog.findChild<QLabel*>(QStringLiteral("chartGaps"))->text();
        QVERIFY2(gaps.startsWith(QLatin1String("no curve at -250 degC: ")), qPrintable(gaps));
        QVERIFY2(gaps.contains(QLatin1String("not defined")), qPrintable(gaps));
    }

    void suggestedFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("words and brackets") << "LDPE (Carreau-WLF)"
                                            << "ldpe-carreau-wlf.toml";
        QTest::newRow("edited") << "LDPE (power law) (edited)"
                                << "ldpe-power-law-edited.toml";
        QTest::newRow("nothing usable") << " ()"
                                        << "material.toml";
    }
    void suggestedFileNames() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(quorvane::SuggestedFileName(name.toStdString()), file);
    }

    // --- fitting -----------------------------------------------------------------------------

    void theFitDialogFitsMeasurementsAndTellsHowWell() {
        quorvane::FitDialog dialog('.', library().toStdString());
        QSignalSpy shown(&dialog, &quorvane::FitDialog::fitShown);
        QVERIFY(!dialog.useButton()->isEnabled());
        QVERIFY(dialog.openMeasurements(MeasurementCsv(tempPath())));
        QVERIFY(dialog.fitting());
        QVERIFY(shown.wait(30000));
        QVERIFY2(dialog.useButton()->isEnabled(), qPrintable(dialog.statusLabel()->text()));
        const MaterialData fitted = *dialog.material();
        const MaterialData truth = CrossArrheniusMelt();
        QCOMPARE(fitted.law, truth.law);
        QCOMPARE(fitted.shift, truth.shift);
        for (std::size_t i = 0; i < truth.lawValues.size(); ++i)
            QVERIFY(std::abs(fitted.lawValues[i] / truth.lawValues[i] - 1) < 1e-5);
        QVERIFY(std::abs(fitted.shiftValues[0] / 45000 - 1) < 1e-5);
        // The source names the measurement file, not where it lay on this machine.
        QVERIFY2(QString::fromStdString(fitted.source)
                     .startsWith(QStringLiteral("fitted to melt.csv: ")),
                 fitted.source.c_str());
        QVERIFY(QString::fromStdString(fitted.name).endsWith(QStringLiteral("fitted to melt.csv")));

        // Every coefficient in SI, with its interval.
        QTableWidget* table = dialog.table();
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->item(0, quorvane::FitDialog::KeyColumn)->text(), QStringLiteral("eta0"));
        QCOMPARE(table->item(0, quorvane::FitDialog::ValueColumn)->text(), QStringLiteral("2000"));
        QCOMPARE(table->item(0, quorvane::FitDialog::UnitColumn)->text(), QStringLiteral("Pa.s"));
        QVERIFY(table->item(0, quorvane::FitDialog::IntervalColumn)->text().contains(" .. "));
        QCOMPARE(table->item(4, quorvane::FitDialog::KeyColumn)->text(), QStringLiteral("t_ref"));
        QCOMPARE(table->item(4, quorvane::FitDialog::IntervalColumn)->text(),
                 QStringLiteral("held"));
        QCOMPARE(SeriesIds(dialog.fitChart()->chart()).count(QStringLiteral("fitted 200")), 1);
        QVERIFY(!dialog.remarksLabel()->text().isEmpty());

        // Another law fits again; the name given is the material's.
        dialog.nameEdit()->setText(QStringLiteral("My melt"));
        dialog.lawBox()->setCurrentIndex(dialog.lawBox()->findData(QStringLiteral("sutterby")));
        emit dialog.lawBox()->activated(dialog.lawBox()->currentIndex());
        QVERIFY(shown.wait(30000));
        QCOMPARE(dialog.material()->law, std::string("sutterby"));
        QCOMPARE(dialog.material()->name, std::string("My melt"));

        const QString path = tempPath() + QStringLiteral("/fitted.toml");
        QVERIFY(dialog.saveTo(path));
        MaterialData read = quorvane::ReadMaterialFile(path.toStdString());
        QCOMPARE(read.name, std::string("My melt"));
        QCOMPARE(read.law, std::string("sutterby"));
    }

    void measurementsThatCannotBeReadAreToldInTheDialog() {
        quorvane::FitDialog dialog('.', library().toStdString());
        const QString path = tempPath() + QStringLiteral("/bad.csv");
        WriteText(path, "temperature,shear_rate,viscosity\n200,10,-3\n");
        QVERIFY(!dialog.openMeasurements(path));
        QCOMPARE(dialog.statusLabel()->text(),
                 path + QStringLiteral(":2: viscosity must be above 0, not -3"));
        QVERIFY(!dialog.useButton()->isEnabled());
        QVERIFY(!dialog.material().has_value());
    }

    // Zero-shear viscosities are read as the tool reads them; the window holds no coefficients,
    // so it refuses them with the fit's own words and says where they can be fitted.
    void zeroShearDataAreRefusedNamingWhatMustBeHeld() {
        quorvane::FitDialog dialog('.', library().toStdString());
        QSignalSpy shown(&dialog, &quorvane::FitDialog::fitShown);
        const QString path = tempPath() + QStringLiteral("/eta0.csv");
        WriteText(path, "Temperature (°C),Zero-shear viscosity (Pa.s)\n180,9000\n200,4000\n"
                        "220,2000\n240,1100\n");
        dialog.lawBox()->setCurrentIndex(dialog.lawBox()->findData(QStringLiteral("cross")));
        QVERIFY(dialog.openMeasurements(path));
        QVERIFY(shown.wait(30000));
        QCOMPARE(dialog.statusLabel()->text(),
                 QStringLiteral("These measurements cannot be fitted so: eta0.csv: zero-shear "
                                "data determine only eta0 of the law cross and the shift, not n "
                                "and tau_star: give them with --hold n=... --hold tau_star=... "
                                "(SI units) This window holds no coefficients: fit zero-shear "
                                "data with quorvane-fit."));
        QVERIFY(!dialog.useButton()->isEnabled());
        QVERIFY(!dialog.material().has_value());
    }

    // A law changed twice while a fit runs: only the fit of the law chosen last is shown.
    void onlyTheLatestFitAskedForIsShown() {
        quorvane::FitDialog dialog('.', library().toStdString());
        QSignalSpy shown(&dialog, &quorvane::FitDialog::fitShown);
        QVERIFY(dialog.openMeasurements(MeasurementCsv(tempPath())));
        for (const char* law : {"cross", "power-law", "carreau-yasuda"}) {
            const int index = dialog.lawBox()->findData(QString::fromLatin1(law));
            QVERIFY(index >= 0);
            dialog.lawBox()->setCurrentIndex(index);
            emit dialog.lawBox()->activated(index);
            QVERIFY(dialog.fitting());
        }
        QVERIFY(shown.wait(60000));
        QTest::qWait(100);
        QCOMPARE(shown.count(), 1);
        QVERIFY(dialog.material().has_value());
        QCOMPARE(dialog.material()->law, std::string("carreau-yasuda"));
        QVERIFY(!dialog.fitting());
    }

    // From the material dialog: the fit used there closes both dialogs and is in force.
    void aFitMadeFromTheMaterialDialogIsPutInForce() {
        auto window = openWindow();
        const QString csv = MeasurementCsv(tempPath());
        bool fitShown = false;
        WhenShown<quorvane::MaterialDialog>(this, [&](quorvane::MaterialDialog* material) {
            WhenShown<quorvane::FitDialog>(this, [&](quorvane::FitDialog* fit) {
                fitShown = true;
                QSignalSpy fitted(fit, &quorvane::FitDialog::fitShown);
                QVERIFY(fit->openMeasurements(csv));
                QVERIFY(fitted.wait(30000));
                fit->nameEdit()->setText(QStringLiteral("Rheometer melt"));
                fit->useButton()->click();
            });
            material->fitButton()->click();
        });
        window->materialInForce().editMaterial();
        QVERIFY(fitShown);
        QCOMPARE(window->materialInForce().material().name, std::string("Rheometer melt"));
        QCOMPARE(window->materialInForce().material().shift, std::string("arrhenius"));
        QCOMPARE(window->Label(7)->text(), QStringLiteral("Material: Rheometer melt"));
    }

    void aFitUsedFromTheWindowIsPutInForce() {
        auto window = openWindow();
        const QString csv = MeasurementCsv(tempPath());
        bool shown = false;
        WhenShown<quorvane::FitDialog>(this, [&](quorvane::FitDialog* dialog) {
            shown = true;
            QSignalSpy fitted(dialog, &quorvane::FitDialog::fitShown);
            QVERIFY(dialog->openMeasurements(csv));
            QVERIFY(fitted.wait(30000));
            dialog->useButton()->click();
        });
        window->materialInForce().fitFromMeasurements();
        QVERIFY(shown);
        QVERIFY(window->materialInForce().ownMaterial());
        QCOMPARE(window->materialInForce().material().law, std::string("cross"));
        QCOMPARE(window->Label(8)->text(), QStringLiteral("Viscosity Law: cross"));
        QCOMPARE(window->Label(9)->text(), QStringLiteral("Temperature Shift: arrhenius"));
        QCOMPARE(window->materialInForce().material().name,
                 std::string("cross with arrhenius, fitted to melt.csv"));
        QVERIFY(window->Label(7)->text().startsWith(QLatin1String("Material: cross with")));
        QVERIFY(window->Label(7)->toolTip().startsWith(QLatin1String("cross with arrhenius")));
    }
};

QTEST_MAIN(MaterialWindowTests)
#include "MaterialWindowTests.moc"
