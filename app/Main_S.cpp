#include "app/Main_S.h"

#include "app/BevelPanel.h"
#include "app/FormLook.h"
#include "app/GeometryDialog.h"
#include "app/LocationControls.h"
#include "app/MaterialInForce.h"
#include "app/Presenter.h"
#include "app/RunNotesMessage.h"
#include "app/SessionMemory.h"
#include "app/SlitPicture.h"
#include "app/SolveForDialog.h"
#include "app/viewer/OpenStudy.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"

#include "core/InputFields.h"
#include "core/RunSequence.h"
#include "core/base/DecimalSeparator.h"
#include "core/material/MaterialFolders.h"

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
static_assert(std::size(kRows) == quorvane::kFormFieldCount - 1);

QString Caption(Field field) {
    return QString::fromLatin1(quorvane::InputFieldOf(field).caption);
}

QString FieldText(const std::string& text) {
    return QString::fromStdString(text);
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
    geometryTexts_ = quorvane::DefaultFieldTexts(separator_);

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
    for (int i = 0; i < quorvane::kFormFieldCount - 1; ++i) {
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
    for (int i = 0; i < quorvane::kFormFieldCount - 1; ++i)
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
    material_ = new quorvane::MaterialInForce(*this, *GroupBox1, edits_, labels_, presenter_,
                                              [this] { return separator_; });
    auto* materialKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(materialKey, &QShortcut::activated, material_,
            &quorvane::MaterialInForce::editMaterial);
    auto* solveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(solveKey, &QShortcut::activated, this, &TForm1::solveFor);
    material_->setMaterialFolders(
        quorvane::MaterialFolders(QCoreApplication::applicationFilePath().toStdString()));
}

quorvane::FieldTexts TForm1::fieldTexts() const {
    quorvane::FieldTexts texts;
    for (int i = 0; i < quorvane::kFormFieldCount - 1; ++i)
        texts[i] = edits_[i]->text().toStdString();
    // The file name goes to the file system in its own encoding.
    texts[quorvane::kFormFieldCount - 1] = QFile::encodeName(edits_.back()->text()).toStdString();
    for (std::size_t i = quorvane::kFormFieldCount; i < texts.size(); ++i)
        texts[i] = geometryTexts_[i];
    material_->putUnusedLawTexts(texts);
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
        material_->setSessionMemory(nullptr);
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
    // The material last used is in force again.
    material_->setSessionMemory(memory_);
}

void TForm1::RunCalculation() {
    using quorvane::RunStatus;
    quorvane::RunOutcome outcome;
    try {
        const BusyCursor busy;
        inputs_.Material = material_->runMaterial();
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
    inputs.Material = material_->runMaterial();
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
    material_->showMaterial();
}

QMenu* TForm1::inputGroupMenu() {
    QMenu* menu = material_->materialMenu(this);
    QAction* geometry = menu->addAction(tr("&Geometry..."), this, &TForm1::chooseGeometry);
    geometry->setObjectName(QStringLiteral("chooseGeometry"));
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

void TForm1::chooseGeometry() {
    if (quorvane::EditGeometry(this, geometryTexts_))
        showGeometry();
}

void TForm1::showGeometry() {
    const quorvane::GapShape shape = quorvane::ShapeOfTexts(geometryTexts_);
    for (const Field field : {Field::SlitWidth, Field::SlitOpening, Field::SlitHeight}) {
        QLabel* label = labels_[static_cast<std::size_t>(field)];
        label->setText(quorvane::SlitFieldCaption(field, shape));
        label->adjustSize();
    }
    Image1->setPixmap(QPixmap::fromImage(
        shape == quorvane::GapShape::Slit ? DrawSlitPicture()
                                          : quorvane::DrawGeometryPicture(shape, Image1->size())));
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
