#include "app/Main_S.h"

#include "app/BevelPanel.h"
#include "app/FormLook.h"
#include "app/LocationControls.h"
#include "app/Presenter.h"
#include "app/RunNotesMessage.h"
#include "app/SessionMemory.h"
#include "app/SlitPicture.h"
#include "app/SolveForDialog.h"
#include "app/material/FitDialog.h"
#include "app/material/MaterialDialog.h"
#include "app/material/MaterialFields.h"
#include "app/material/MaterialFileChooser.h"
#include "app/viewer/OpenStudy.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "core/material/MaterialCurves.h"

#include "core/InputFields.h"
#include "core/RunSequence.h"
#include "core/base/DecimalSeparator.h"
#include "core/material/MaterialFile.h"
#include "core/material/MaterialFolders.h"
#include "core/material/Models.h"

#include "generated/Version.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

#include <exception>

using quorvane::Field;

namespace {

// Where the seventeen rows of the input group sit, in the order of the fields they feed;
// captions, defaults and which edits are enabled come from the field table.
struct RowPlace {
    int labelTop;
    int editTop;
};
constexpr RowPlace kRows[] = {
    {22, 19},   {48, 45},   {74, 70},   {99, 96},   {125, 122}, {150, 147},
    {176, 173}, {202, 198}, {227, 224}, {253, 250}, {278, 275}, {304, 301},
    {330, 326}, {355, 352}, {381, 378}, {403, 403}, {429, 429},
};
static_assert(std::size(kRows) == quorvane::kFieldCount - 1);

QString Caption(Field field) {
    return QString::fromLatin1(quorvane::InputFieldOf(field).caption);
}

QString FieldText(const std::string& text) {
    return QString::fromStdString(text);
}

// The five fields of the built-in law, in field order, with the thermal ones that a chosen
// material fills.
constexpr Field kLawFields[] = {Field::SutterbyEta0, Field::SutterbyA, Field::SutterbyB,
                                Field::ShiftAA, Field::ShiftBB};
constexpr Field kThermalFields[] = {Field::Density, Field::SpecificHeat,
                                    Field::ThermalConductivity};

// Pixels kept free between a label and the field to its right.
constexpr int kLabelGap = 6;

// The built-in combination's coefficients in the order of the five fields.
double LawFieldValue(const quorvane::MaterialData& material, std::size_t k) {
    return k < 3 ? material.lawValues[k] : material.shiftValues[k - 3];
}

// While a run computes the window does not react; the cursor says so.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

TForm1::TForm1(Presenter& presenter, SeparatorSource separatorSource, QWidget* parent)
    : QDialog(parent), presenter_(presenter), separatorSource_(std::move(separatorSource)) {
    if (!separatorSource_)
        separatorSource_ = &quorvane::ReadDecimalSeparator;
    separator_ = separatorSource_();

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(
        QString::fromUtf8(quorvane::kProgramName.data(), qsizetype(quorvane::kProgramName.size())));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    ApplyFixedFormLook(this, QSize(686, 487));
    setSizeGripEnabled(false);

    Panel1 = new BevelPanel(BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered, 1, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 686, 487);

    GroupBox1 = new QGroupBox(QStringLiteral(" Input Data "), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(26, 13, 343, 461);
    GroupBox1->setFont(ArialFont(16));

    const quorvane::FieldTexts defaults = quorvane::DefaultFieldTexts(separator_);
    for (int i = 0; i < quorvane::kFieldCount - 1; ++i) {
        const RowPlace& row = kRows[i];
        const quorvane::InputField& field = quorvane::kInputFields[static_cast<std::size_t>(i)];
        auto* label = new QLabel(Caption(field.field), GroupBox1);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setFont(ArialFont(13));
        SetTextColour(label, Qt::blue);
        label->move(15, row.labelTop);
        label->adjustSize();
        labels_[i] = label;

        auto* edit = new QLineEdit(FieldText(defaults[i]), GroupBox1);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setFont(GothicFont(15));
        edit->setGeometry(247, row.editTop, 80, 23);
        edit->setEnabled(field.editable);
        edit->setCursorPosition(0);
        edits_[i] = edit;
    }

    Panel2 = new BevelPanel(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::Raised, 2, Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(389, 23, 283, 195);
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, 4, 275, 187);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // unscaled, the rest clipped
    Image1->setScaledContents(false);
    Image1->setPixmap(QPixmap::fromImage(DrawSlitPicture()));

    Panel3 = new BevelPanel(BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered, 1, Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(387, 237, 286, 49);
    auto* label18 = new QLabel(Caption(Field::SaveFileName), Panel3);
    label18->setObjectName(QStringLiteral("Label18"));
    label18->setFont(ArialFont(13));
    SetTextColour(label18, Qt::red);
    label18->setGeometry(13, 16, 99, 16);
    labels_[17] = label18;
    auto* edit18 = new QLineEdit(FieldText(defaults[17]), Panel3);
    edit18->setObjectName(QStringLiteral("Edit18"));
    edit18->setGeometry(147, 16, 111, 20);
    edits_[17] = edit18;

    DriveComboBox1 = new DriveComboBox(Panel1);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(387, 307, 139, 18);
    DirectoryListBox1 = new DirectoryListBox(Panel1);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(390, 330, 139, 90);
    FileListBox1 = new FileListBox(Panel1);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setGeometry(545, 303, 129, 116);
    DriveComboBox1->setDirList(DirectoryListBox1);
    DirectoryListBox1->setFileList(FileListBox1);
    DirectoryListBox1->setDriveBox(DriveComboBox1);
    DriveComboBox1->reload(QDir::currentPath());
    DirectoryListBox1->showWorkingDirectory();
    connect(DirectoryListBox1, &DirectoryListBox::directoryFailed, this,
            [this](const QString& message) { presenter_.showError(message); });
    connect(FileListBox1, &FileListBox::fileActivated, this, &TForm1::resultFileActivated);
    connect(this, &TForm1::resultFileActivated, this, &TForm1::FileListBox1DblClick);
    resultsWindows_ = new quorvane::ResultsWindowRegistry(this);
    connect(resultsWindows_, &quorvane::ResultsWindowRegistry::failed, this,
            &TForm1::reportUnreadable);

    BitBtn2 = new QPushButton(CheckMarkGlyph(), QStringLiteral("OK"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(416, 438, 100, 34);
    BitBtn2->setFont(ArialFont(15));
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);

    BitBtn1 = new QPushButton(DoorGlyph(), QStringLiteral("&Close"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(546, 437, 100, 34);
    BitBtn1->setFont(ArialFont(15));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);

    // Tab order: the two buttons, the enabled input fields, the three location controls
    // from right to left, the file name, and round again.
    QList<QWidget*> order{BitBtn2, BitBtn1};
    for (int i = 0; i < quorvane::kFieldCount - 1; ++i)
        order.append(edits_[i]);
    order.append({FileListBox1, DirectoryListBox1, DriveComboBox1, edit18});
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    QWidget::setTabOrder(order.back(), order.front());
    BitBtn2->setFocus();

    // The material commands and the goal seek, reached without a menu bar or a control of
    // their own.
    GroupBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GroupBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = inputGroupMenu();
        menu->exec(GroupBox1->mapToGlobal(at));
        delete menu;
    });
    auto* materialKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(materialKey, &QShortcut::activated, this, &TForm1::editMaterial);
    auto* solveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(solveKey, &QShortcut::activated, this, &TForm1::solveFor);
    setMaterialFolders(
        quorvane::MaterialFolders(QCoreApplication::applicationFilePath().toStdString()));
}

quorvane::FieldTexts TForm1::fieldTexts() const {
    quorvane::FieldTexts texts;
    for (int i = 0; i < quorvane::kFieldCount - 1; ++i)
        texts[i] = edits_[i]->text().toStdString();
    // The file name goes to the file system in its own encoding.
    texts[quorvane::kFieldCount - 1] = QFile::encodeName(edits_.back()->text()).toStdString();
    // While another material is in force the law fields show its name, not numbers: the run
    // reads them as their defaults, which it does not use.
    if (ownMaterial())
        for (const Field field : kLawFields)
            texts[static_cast<std::size_t>(field)] = quorvane::DefaultFieldText(field, separator_);
    return texts;
}

void TForm1::BitBtn2Click() {
    RunCalculation();
}

void TForm1::BitBtn1Click() {
    close();
}

void TForm1::FileListBox1DblClick(const QByteArray& nativePath) {
    openResultFile(nativePath);
}

bool TForm1::openResultFile(const QByteArray& nativePath) {
    QString error;
    if (resultsWindows_->show(nativePath, &error) != nullptr)
        return true;
    reportUnreadable(nativePath, error);
    return false;
}

void TForm1::reportUnreadable(const QByteArray& nativePath, const QString& error) {
    const QByteArray name = nativePath.mid(nativePath.lastIndexOf('/') + 1);
    presenter_.showMessage(
        tr("The results of %1 cannot be shown. %2").arg(quorvane::EscapedName(name), error));
}

void TForm1::setSessionMemory(SessionMemory* memory) {
    memory_ = memory;
    disconnect(resultsWindows_, &quorvane::ResultsWindowRegistry::shown, this, nullptr);
    disconnect(DirectoryListBox1, &DirectoryListBox::directoryShown, this, nullptr);
    if (memory_ == nullptr) {
        resultsWindows_->setRecentFiles({});
        resultsWindows_->setUnitsMemory({}, {});
        FileListBox1->setRecentFiles({});
        return;
    }
    const auto recent = [this] { return memory_->recentFiles(); };
    resultsWindows_->setRecentFiles(recent);
    FileListBox1->setRecentFiles(recent);
    resultsWindows_->setUnitsMemory(
        [this] { return memory_->derivedUnits(); },
        [this](quorvane::DerivedUnits units) { memory_->setDerivedUnits(units); });
    connect(resultsWindows_, &quorvane::ResultsWindowRegistry::shown, this,
            [this](const QByteArray& nativePath) { memory_->addRecentFile(nativePath); });
    // The directory shown now counts as visited, as does each one entered later.
    memory_->setLastDirectory(DirectoryListBox1->directory());
    connect(DirectoryListBox1, &DirectoryListBox::directoryShown, this,
            [this](const QString& directory) { memory_->setLastDirectory(directory); });
    // The material last used is in force again; one that no longer reads is forgotten.
    const QString remembered = memory_->lastMaterial();
    if (remembered.isEmpty())
        return;
    try {
        useMaterial(quorvane::ParseMaterial(remembered.toStdString(), "the remembered material"));
    } catch (const quorvane::MaterialFileError&) {
        memory_->setLastMaterial({});
    }
}

void TForm1::RunCalculation() {
    using quorvane::RunStatus;
    quorvane::RunOutcome outcome;
    try {
        const BusyCursor busy;
        if (ownMaterial())
            inputs_.Material = material_;
        else
            inputs_.Material.reset();
        outcome = quorvane::RunFromTexts(fieldTexts(), separator_, inputs_);
    } catch (const std::exception& error) {
        // Anything the run itself does not report (memory exhausted, for one) ends the run;
        // the program goes on.
        presenter_.showError(QString::fromLocal8Bit(error.what()));
        return;
    }
    const QString message = QString::fromLocal8Bit(outcome.message);
    switch (outcome.status) {
    case RunStatus::Finished:
        presenter_.showFinished();
        FileListBox1->refresh();
        // The finish dialog keeps its fixed texts; what the run noted follows it in one box.
        if (!outcome.notes.empty())
            presenter_.showMessage(RunNotesMessage(outcome.notes));
        break;
    case RunStatus::Rejected:
    case RunStatus::FileNotCreated:
        presenter_.showMessage(message);
        break;
    case RunStatus::ArithmeticFault:
    case RunStatus::NoConvergence:
    case RunStatus::OutsideModelRange:
    case RunStatus::OutputError:
        presenter_.showError(message);
        break;
    }
}

TForm1::FieldInputs TForm1::currentInputs() const {
    quorvane::CalculationInputs inputs;
    if (ownMaterial())
        inputs.Material = material_;
    if (const auto rejected =
            quorvane::ReadValidCalculationInputs(fieldTexts(), separator_, inputs))
        return {std::nullopt, QString::fromLocal8Bit(rejected->message.data(),
                                                     qsizetype(rejected->message.size()))};
    return {inputs, {}};
}

void TForm1::separatorChanged() {
    separator_ = separatorSource_();
    // Nobody can type into the disabled fields, so they are rewritten to convert under the
    // new separator; the fields the user edits are left as they are.
    showMaterial();
}

bool TForm1::ownMaterial() const {
    return !quorvane::IsBuiltInCombination(material_);
}

void TForm1::showMaterial() {
    if (ownMaterial()) {
        const auto shown = quorvane::UnusedFieldsShowing(material_);
        for (std::size_t k = 0; k < std::size(kLawFields); ++k) {
            const auto i = static_cast<std::size_t>(kLawFields[k]);
            // A long name is cut short before the field it stands beside; its tooltip has it all.
            const int room = edits_[i]->x() - labels_[i]->x() - kLabelGap;
            labels_[i]->setText(labels_[i]->fontMetrics().elidedText(FieldText(shown[k].caption),
                                                                     Qt::ElideRight, room));
            labels_[i]->adjustSize();
            labels_[i]->setToolTip(FieldText(shown[k].toolTip));
            edits_[i]->clear();
            edits_[i]->setToolTip(FieldText(shown[k].toolTip));
        }
    } else {
        for (std::size_t k = 0; k < std::size(kLawFields); ++k) {
            const auto i = static_cast<std::size_t>(kLawFields[k]);
            labels_[i]->setText(Caption(kLawFields[k]));
            labels_[i]->adjustSize();
            labels_[i]->setToolTip(QString());
            edits_[i]->setText(FieldText(
                quorvane::FieldTextOf(kLawFields[k], LawFieldValue(material_, k), separator_)));
            edits_[i]->setToolTip(QString());
            edits_[i]->setCursorPosition(0);
        }
    }
    GroupBox1->setToolTip(
        tr("Material of the runs: %1\nRight-click here or press Ctrl+M to choose, open, edit "
           "or fit a material.")
            .arg(FieldText(material_.name)));
}

void TForm1::setMaterialFolders(std::vector<std::filesystem::path> folders) {
    const bool builtIn = material_ == builtIn_ || material_.law.empty();
    materialFolders_ = std::move(folders);
    builtIn_ = quorvane::DefaultMaterial(materialFolders_);
    if (builtIn) {
        material_ = builtIn_;
        showMaterial();
    }
}

void TForm1::useMaterial(const quorvane::MaterialData& material) {
    material_ = material;
    quorvane::FieldTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = edits_[i]->text().toStdString();
    quorvane::ShowChosenMaterial(material_, texts, separator_);
    for (const Field field : kThermalFields) {
        const auto i = static_cast<std::size_t>(field);
        if (edits_[i]->text().toStdString() != texts[i]) {
            edits_[i]->setText(FieldText(texts[i]));
            edits_[i]->setCursorPosition(0);
        }
    }
    showMaterial();
    if (memory_ != nullptr)
        memory_->setLastMaterial(
            material_ == builtIn_
                ? QString()
                : FieldText(FormatMaterial(material_, quorvane::UnitSystem::GramForceCentimetre)));
}

void TForm1::useBuiltInMaterial() {
    useMaterial(builtIn_);
}

QMenu* TForm1::materialMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("materialMenu"));
    QAction* title = menu->addAction(tr("Material: %1").arg(FieldText(material_.name)));
    title->setObjectName(QStringLiteral("materialInForce"));
    title->setEnabled(false);
    menu->addSeparator();
    const auto add = [&](const QString& text, const char* name, void (TForm1::*command)()) {
        QAction* action = menu->addAction(text, this, command);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    add(tr("Choose from &library..."), "chooseFromLibrary", &TForm1::chooseFromLibrary);
    add(tr("&Open material file..."), "openMaterialFile", &TForm1::chooseMaterialFile);
    QAction* edit = add(tr("&Edit material..."), "editMaterial", &TForm1::editMaterial);
    // Shown beside the entry; the window's own shortcut does the work.
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    edit->setShortcutContext(Qt::WidgetShortcut);
    add(tr("&Fit from measurements..."), "fitFromMeasurements", &TForm1::fitFromMeasurements);
    menu->addSeparator();
    QAction* builtIn =
        add(tr("Use the &built-in material"), "useBuiltInMaterial", &TForm1::useBuiltInMaterial);
    builtIn->setEnabled(!(material_ == builtIn_));
    return menu;
}

QMenu* TForm1::inputGroupMenu() {
    QMenu* menu = materialMenu();
    menu->addSeparator();
    QAction* solve = menu->addAction(tr("&Solve for..."), this, &TForm1::solveFor);
    solve->setObjectName(QStringLiteral("solveFor"));
    // Shown beside the entry; the window's own shortcut does the work.
    solve->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    solve->setShortcutContext(Qt::WidgetShortcut);
    QAction* study = menu->addAction(tr("Open study s&ummary..."), this,
                                     [this] { quorvane::AskAndOpenStudy(this, resultsWindows()); });
    study->setObjectName(QStringLiteral("openStudy"));
    return menu;
}

quorvane::SolveForDialog* TForm1::solveFor() {
    // One dialog for the window's life: its choices are there again the next time.
    if (solveFor_ == nullptr)
        solveFor_ = new quorvane::SolveForDialog(*this);
    solveFor_->show();
    solveFor_->raise();
    solveFor_->activateWindow();
    return solveFor_;
}

std::array<double, 3> TForm1::chartTemperatures() const {
    const auto at = [this](Field field) {
        const auto i = static_cast<std::size_t>(field);
        const auto typed = quorvane::ParseReal(edits_[i]->text().toStdString(), separator_);
        return typed ? *typed : *quorvane::ParseReal(quorvane::DefaultFieldText(field, '.'), '.');
    };
    return quorvane::ChartTemperatures(at(Field::WallTemperature1), at(Field::WallTemperature2),
                                       at(Field::InitialTemperature));
}

void TForm1::runMaterialDialog(bool chooseFromLibrary, const QString& file) {
    quorvane::MaterialDialog dialog(material_, materialFolders_, chartTemperatures(), separator_,
                                    this);
    if (!file.isEmpty() && !dialog.loadFile(file)) {
        presenter_.showMessage(dialog.fileLabel()->text());
        return;
    }
    if (chooseFromLibrary)
        dialog.focusLibrary();
    if (dialog.exec() == QDialog::Accepted)
        useMaterial(dialog.material());
}

void TForm1::editMaterial() {
    runMaterialDialog(false, {});
}

void TForm1::chooseFromLibrary() {
    runMaterialDialog(true, {});
}

void TForm1::chooseMaterialFile() {
    const QString path = quorvane::AskMaterialFile(this, QDir::currentPath());
    if (!path.isEmpty())
        openMaterialFile(path);
}

bool TForm1::openMaterialFile(const QString& path) {
    try {
        quorvane::ReadMaterialFile(QFile::encodeName(path).toStdString());
    } catch (const quorvane::MaterialFileError& error) {
        presenter_.showMessage(
            tr("This material file cannot be used: %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
    runMaterialDialog(false, path);
    return true;
}

void TForm1::fitFromMeasurements() {
    quorvane::FitDialog dialog(separator_, quorvane::UserMaterialFolder(), this);
    if (dialog.exec() == QDialog::Accepted)
        if (const auto fitted = dialog.material())
            useMaterial(*fitted);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        separatorChanged();
    QDialog::changeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
        BitBtn2->setFocus();
    }
}
