#include "app/Main_S.h"

#include "app/BevelPanel.h"
#include "app/CaseFromResult.h"
#include "app/FieldToolTip.h"
#include "app/FormLook.h"
#include "app/GeometryDialog.h"
#include "app/HelpWindow.h"
#include "app/LocationControls.h"
#include "app/MaterialInForce.h"
#include "app/Presenter.h"
#include "app/RunSummaryLine.h"
#include "app/SessionMemory.h"
#include "app/SlitPicture.h"
#include "app/SolveForDialog.h"
#include "app/StudyDialog.h"
#include "app/viewer/GridCheckDialog.h"
#include "app/viewer/OpenStudy.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/RunReport.h"
#include "charts/RunNotesMessage.h"

#include "core/DerivedResults.h"
#include "core/InputFields.h"
#include "core/ResultReader.h"
#include "core/RunSequence.h"
#include "core/base/DecimalSeparator.h"
#include "core/material/MaterialFolders.h"

#include "generated/Version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <memory>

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

    // The form keeps its designed size and places inside the frame of the two bars.
    auto* formArea = new QWidget(this);
    formArea->setObjectName(QStringLiteral("FormArea"));
    formArea->setFixedSize(686, 487);
    Panel1 = new BevelPanel(BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered, 1, formArea);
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
        if (field.editable) {
            const auto tip = [this, edit, which = field.field] {
                edit->setToolTip(FieldToolTip(which, edit->text(), separator_));
            };
            connect(edit, &QLineEdit::textChanged, this, tip);
            tip();
        }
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

    // The material commands and the goal seek, also where the user right-clicks.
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
    material_->setMaterialFolders(
        quorvane::MaterialFolders(QCoreApplication::applicationFilePath().toStdString()));

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setSizeGripEnabled(false);
    // The bars speak in the desktop's font; the form keeps its own.
    menuBar_->setFont(QApplication::font());
    statusBar_->setFont(QApplication::font());
    runSummary_ = new QLabel(statusBar_);
    runSummary_->setObjectName(QStringLiteral("runSummary"));
    statusBar_->addWidget(runSummary_, 1);
    buildMenus();

    // The form scrolls only where the screen is lower than the form and its bars (a laptop
    // at 150 %); everywhere else the window is the form's designed size and nothing scrolls.
    formScroll_ = new QScrollArea(this);
    formScroll_->setObjectName(QStringLiteral("formScroll"));
    formScroll_->setFrameShape(QFrame::NoFrame);
    formScroll_->setFocusPolicy(Qt::NoFocus); // the tab order goes round the form alone
    formScroll_->setWidget(formArea);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(menuBar_);
    frame->addWidget(formScroll_, 1);
    frame->addWidget(statusBar_);
    fitToScreen();
}

QSize FormWindowSize(QSize whole, QSize available, int scrollBarExtent) {
    // Room left for the title bar and the window frame the desktop adds.
    constexpr int kFrameRoom = 40;
    const QSize room(available.width(), available.height() - kFrameRoom);
    if (whole.width() <= room.width() && whole.height() <= room.height())
        return whole;
    QSize fitted = whole;
    if (whole.height() > room.height())
        fitted = QSize(whole.width() + scrollBarExtent, room.height());
    if (fitted.width() > room.width())
        fitted = QSize(room.width(), std::min(fitted.height() + scrollBarExtent, room.height()));
    return fitted;
}

void TForm1::fitToScreen() {
    const QSize whole(686, menuBar_->sizeHint().height() + 487 + statusBar_->sizeHint().height());
    QSize available = whole;
    if (const QScreen* shownOn = screen())
        available = shownOn->availableGeometry().size();
    setFixedSize(FormWindowSize(whole, available,
                                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
}

QAction* TForm1::addCommand(QMenu* menu, const QString& text, const char* name,
                            const QKeySequence& shortcut, std::function<void()> run) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

QAction* TForm1::command(const QString& name) const {
    return menuBar_->findChild<QAction*>(name);
}

void TForm1::buildMenus() {
    QMenu* file = menuBar_->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    buildCaseCommands(file);
    file->addSeparator();
    addCommand(file, tr("Open &results..."), "openResults", {}, [this] { askAndOpenResults(); });
    QAction* last = addCommand(file, tr("Results of the &last run"), "openLastResults",
                               QKeySequence(Qt::CTRL | Qt::Key_R), [this] { openLastResults(); });
    last->setEnabled(false);
    QAction* report = addCommand(file, tr("Export &report..."), "exportReport", {}, [this] {
        const QByteArray name = lastResult_.mid(lastResult_.lastIndexOf('/') + 1);
        const QString start = QDir::current().filePath(
            QFileInfo(quorvane::DisplayName(name)).completeBaseName() + QStringLiteral(".pdf"));
        const QString chosen =
            QFileDialog::getSaveFileName(this, tr("Export report"), start, tr("PDF files (*.pdf)"));
        if (!chosen.isEmpty())
            exportReport(chosen);
    });
    report->setEnabled(false);
    addCommand(file, tr("Open study s&ummary..."), "openStudy", {},
               [this] { quorvane::AskAndOpenStudy(this, resultsWindows()); });
    recentMenu_ = file->addMenu(tr("Open r&ecent"));
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &TForm1::fillRecentMenu);
    fillRecentMenu();
    file->addSeparator();
    addCommand(file, tr("&Quit"), "quit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    materialMenu_ = menuBar_->addMenu(tr("&Material"));
    materialMenu_->setObjectName(QStringLiteral("materialMenuBar"));
    // Built again each time: its first line names the material in force.
    const auto fillMaterial = [this] {
        materialMenu_->clear();
        material_->addMaterialCommands(materialMenu_);
    };
    connect(materialMenu_, &QMenu::aboutToShow, this, fillMaterial);
    fillMaterial();

    QMenu* tools = menuBar_->addMenu(tr("&Tools"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    addCommand(tools, tr("&Solve for..."), "solveFor", QKeySequence(Qt::CTRL | Qt::Key_G),
               [this] { solveFor(); });
    addCommand(tools, tr("Check the &grid..."), "checkGrid", {}, [this] { checkGrid(); });
    addCommand(tools, tr("G&eometry..."), "chooseGeometry", {}, [this] { chooseGeometry(); });
    addCommand(tools, tr("Run a st&udy..."), "runStudy", {}, [this] { runStudy(); });

    QMenu* help = menuBar_->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    addCommand(help, tr("&Manual"), "manual", QKeySequence::HelpContents, [this] { showManual(); });
    addCommand(help, tr("&About Quorvane"), "about", {}, [this] { showAbout(); });
}

quorvane::StudyDialog* TForm1::runStudy() {
    if (study_ == nullptr)
        study_ = new quorvane::StudyDialog(*this);
    else if (!study_->running())
        study_->offerInputs();
    study_->show();
    study_->raise();
    study_->activateWindow();
    return study_;
}

quorvane::HelpWindow* TForm1::showManual() {
    if (help_ == nullptr)
        help_ = new quorvane::HelpWindow(this);
    help_->showPage(quorvane::HelpWindow::contentsPage());
    return help_;
}

QMessageBox* TForm1::showAbout() {
    QStringList folders;
    for (const std::filesystem::path& folder : material_->materialFolders())
        folders << QFile::decodeName(QByteArray::fromStdString(folder.string()));
    auto* box = new QMessageBox(QMessageBox::NoIcon, tr("About Quorvane"),
                                quorvane::AboutText(folders), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setIconPixmap(ApplicationIcon().pixmap(64, 64));
    box->setTextFormat(Qt::RichText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

void TForm1::buildCaseCommands(QMenu* file) {
    addCommand(file, tr("&New case"), "newCase", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (mayDiscardEdits())
            newCase();
    });
    addCommand(file, tr("&Open case..."), "openCase", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        if (!mayDiscardEdits())
            return;
        const QString chosen = QFileDialog::getOpenFileName(
            this, tr("Open case"), QDir::currentPath(), tr("Cases (*.toml);;All files (*)"));
        if (!chosen.isEmpty())
            openCase(chosen);
    });
    const auto saveAs = [this] {
        const QString start =
            caseFile_.isEmpty() ? QDir::current().filePath(QStringLiteral("case.toml")) : caseFile_;
        const QString chosen = QFileDialog::getSaveFileName(this, tr("Save case"), start,
                                                            tr("Cases (*.toml);;All files (*)"));
        if (!chosen.isEmpty())
            saveCase(chosen);
    };
    addCommand(file, tr("&Save case"), "saveCase", QKeySequence(Qt::CTRL | Qt::Key_S),
               [this, saveAs] {
                   if (caseFile_.isEmpty())
                       saveAs();
                   else
                       saveCase(caseFile_);
               });
    addCommand(file, tr("Save case &as..."), "saveCaseAs",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), saveAs);
    addCommand(file, tr("&Inputs from a result file..."), "inputsFromResult", {}, [this] {
        const QString chosen =
            QFileDialog::getOpenFileName(this, tr("Inputs from a result file"), QDir::currentPath(),
                                         tr("Result files (*.txt *.dat);;All files (*)"));
        if (!chosen.isEmpty())
            inputsFromResultFile(chosen);
    });
    for (QLineEdit* edit : edits_)
        connect(edit, &QLineEdit::textChanged, this, &TForm1::caseChanged);
    connect(material_, &quorvane::MaterialInForce::materialChanged, this, &TForm1::caseChanged);
}

quorvane::CaseData TForm1::currentCase() const {
    quorvane::CaseData current;
    current.decimalSeparator = separator_;
    for (std::size_t i = 0; i < edits_.size(); ++i)
        current.texts[i] = edits_[i]->text().toStdString();
    for (std::size_t i = quorvane::kFormFieldCount; i < current.texts.size(); ++i)
        current.texts[i] = geometryTexts_[i];
    material_->putUnusedLawTexts(current.texts);
    current.material = material_->runMaterial();
    return current;
}

void TForm1::applyCase(const quorvane::CaseData& opened) {
    applyingCase_ = true;
    const quorvane::FieldTexts texts = quorvane::CaseTextsWithSeparator(opened, separator_);
    if (opened.material)
        material_->useMaterial(*opened.material);
    else
        material_->useBuiltInMaterial();
    for (const quorvane::InputField& field : quorvane::kInputFields) {
        // The five fields of the built-in law show the material in force instead.
        if (opened.material && quorvane::IsBuiltInMaterialField(field.field))
            continue;
        const auto i = static_cast<std::size_t>(field.field);
        // The geometry's own fields have no edits: the Geometry dialog shows them.
        if (i >= edits_.size()) {
            geometryTexts_[i] = texts[i];
            continue;
        }
        edits_[i]->setText(QString::fromStdString(texts[i]));
        edits_[i]->setCursorPosition(0);
    }
    showGeometry();
    applyingCase_ = false;
}

void TForm1::newCase() {
    applyCase(quorvane::DefaultCase(separator_));
    caseFile_.clear();
    setWindowModified(false);
    updateTitle();
}

bool TForm1::openCase(const QString& path) {
    try {
        applyCase(quorvane::ReadCaseFile(QFile::encodeName(path).toStdString()));
    } catch (const quorvane::CaseFileError& error) {
        presenter_.showMessage(
            tr("This case cannot be opened. %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
    caseFile_ = QFileInfo(path).absoluteFilePath();
    setWindowModified(false);
    updateTitle();
    return true;
}

bool TForm1::saveCase(const QString& path) {
    try {
        quorvane::WriteCaseFile(QFile::encodeName(path).toStdString(), currentCase());
    } catch (const quorvane::CaseFileError& error) {
        presenter_.showMessage(
            tr("The case cannot be saved. %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
    caseFile_ = QFileInfo(path).absoluteFilePath();
    setWindowModified(false);
    updateTitle();
    return true;
}

bool TForm1::inputsFromResultFile(const QString& path) {
    try {
        const quorvane::ResultContents contents =
            quorvane::ReadResultFile(QFile::encodeName(path).toStdString());
        applyCase(
            quorvane::CaseFromResult(contents, separator_, edits_.back()->text().toStdString()));
    } catch (const std::exception& error) {
        presenter_.showMessage(
            tr("The inputs of %1 cannot be read. %2")
                .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(error.what())));
        return false;
    }
    caseChanged();
    return true;
}

bool TForm1::mayDiscardEdits() {
    if (!isWindowModified())
        return true;
    QMessageBox box(
        QMessageBox::Warning, tr("Unsaved changes"),
        tr("The case %1 has changes that are not saved.").arg(QFileInfo(caseFile_).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedEdits"));
    box.setInformativeText(tr("Save them first?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return saveCase(caseFile_);
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TForm1::caseChanged() {
    if (applyingCase_ || caseFile_.isEmpty())
        return;
    setWindowModified(true);
}

void TForm1::updateTitle() {
    const QString program =
        QString::fromUtf8(quorvane::kProgramName.data(), qsizetype(quorvane::kProgramName.size()));
    // Without a case file the window is the program's, as it always was.
    setWindowTitle(
        caseFile_.isEmpty()
            ? program
            : QStringLiteral("%1[*] \u2014 %2").arg(QFileInfo(caseFile_).fileName(), program));
}

void TForm1::fillRecentMenu() {
    recentMenu_->clear();
    const QList<QByteArray> recent =
        memory_ != nullptr ? memory_->recentFiles() : QList<QByteArray>{};
    for (const QByteArray& path : recent) {
        QAction* action = recentMenu_->addAction(quorvane::DisplayName(path));
        action->setToolTip(quorvane::EscapedName(path));
        connect(action, &QAction::triggered, this, [this, path] { openResultFile(path); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void TForm1::askAndOpenResults() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Open results"), QDir::currentPath(),
        tr("Result files (*.txt *.dat);;Study summaries (*.csv);;All files (*)"));
    if (!chosen.isEmpty())
        openResultFile(QFile::encodeName(chosen));
}

bool TForm1::openLastResults() {
    if (lastResult_.isEmpty())
        return false;
    return openResultFile(lastResult_);
}

void TForm1::checkGrid() {
    const FieldInputs current = currentInputs();
    if (!current.inputs) {
        presenter_.showMessage(current.message);
        return;
    }
    auto* dialog =
        new quorvane::GridCheckDialog(*current.inputs, edits_.back()->text(), separator_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    lastGridCheck_ = dialog;
    dialog->show();
}

void TForm1::showRunSummary(const quorvane::RunOutcome& outcome) {
    if (outcome.table == nullptr)
        return;
    const quorvane::DerivedResults results = quorvane::ComputeDerivedResults(
        inputs_, *outcome.table, outcome.flow, outcome.averageTemperature);
    lastResult_ = quorvane::AbsoluteNativePath(QFile::encodeName(edits_.back()->text()));
    runSummary_->setText(
        RunSummaryLine(quorvane::DisplayName(lastResult_.mid(lastResult_.lastIndexOf('/') + 1)),
                       results, resultsWindows_->units(), int(outcome.notes.size()), separator_) +
        tr(" — Ctrl+R opens its results"));
    command(QStringLiteral("openLastResults"))->setEnabled(true);
    command(QStringLiteral("exportReport"))->setEnabled(true);
    lastNotes_ = RunNotesMessage(outcome.notes);
    // The file does not keep the notes: its results window marks the warnings from these.
    resultsWindows_->setRunNotes(lastResult_, outcome.notes);
}

bool TForm1::exportReport(const QString& path) {
    if (lastResult_.isEmpty())
        return false;
    QString error;
    quorvane::ResultsWindow* window = resultsWindows_->find(lastResult_);
    std::unique_ptr<quorvane::ResultsWindow> unshown;
    if (window == nullptr) {
        unshown.reset(quorvane::ResultsWindow::openNative(lastResult_, nullptr, &error));
        window = unshown.get();
    }
    if (window == nullptr) {
        reportUnreadable(lastResult_, error);
        return false;
    }
    if (unshown)
        window->setUnits(resultsWindows_->units());
    // The derived results come from the run made again on a worker thread.
    QElapsedTimer waited;
    waited.start();
    while (window->derivingResults() && waited.elapsed() < 120000) {
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
    const QString grid = lastGridCheck_ != nullptr && !lastGridCheck_->running()
                             ? lastGridCheck_->text()
                             : QString();
    if (quorvane::WriteReport(path, quorvane::ReportOf(*window, lastNotes_, grid), &error) == 0) {
        presenter_.showMessage(tr("The report cannot be written. %1").arg(error));
        return false;
    }
    return true;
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
        showRunSummary(outcome);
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
    if (!quorvane::EditGeometry(this, geometryTexts_))
        return;
    showGeometry();
    caseChanged();
}

quorvane::GapShape TForm1::geometryInForce() const {
    return quorvane::ShapeOfTexts(geometryTexts_);
}

void TForm1::setFieldText(Field field, const QString& text) {
    const auto i = static_cast<std::size_t>(field);
    if (i < edits_.size()) {
        edits_[i]->setText(text);
        edits_[i]->setCursorPosition(0);
        return;
    }
    geometryTexts_[i] = text.toStdString();
    caseChanged();
}

void TForm1::showGeometry() {
    // The Solve For dialog offers the geometry's own sizes.
    if (solveFor_ != nullptr)
        solveFor_->offerInputs();
    const quorvane::GapShape shape = quorvane::ShapeOfTexts(geometryTexts_);
    for (const Field field : {Field::SlitWidth, Field::SlitOpening, Field::SlitHeight,
                              Field::WallTemperature1, Field::WallTemperature2}) {
        QLabel* label = labels_[static_cast<std::size_t>(field)];
        label->setText(quorvane::FormFieldCaption(field, shape));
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

void TForm1::closeEvent(QCloseEvent* event) {
    if (!mayDiscardEdits()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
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
        fitToScreen();
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this, &TForm1::fitToScreen);
        CentreOnScreen(this);
        BitBtn2->setFocus();
    }
}
