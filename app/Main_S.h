#pragma once
// The main window: the eighteen input fields, the picture of the slit, the controls that
// choose where the result file goes, and the OK and Close buttons. OK performs one whole run
// synchronously and reports its end through the presenter, with the run's notes after the
// finish dialog. It also keeps the results windows of the files opened from its file list or
// the command line, one per file.
//
// A menu bar above the form and a status bar below it frame the form, whose controls keep their
// places: File (result files and study summaries to open, recent files, Quit), Material (the
// material of the runs, MaterialInForce, also Ctrl+M), Tools (Solve for... on Ctrl+G, a goal
// seek over the fields as they stand; Check the grid... of the fields' case). File > Export
// report... writes the last run's report as a PDF. The input group's
// context menu offers the material commands, Solve for... and Open study summary... as well.
// Help: the manual (F1) and About. After a run the status bar shows its inlet pressure and outlet
// temperature in the units chosen for the results windows, and Ctrl+R opens the results of the file
// just written.

#include "core/CalculationInputs.h"
#include "core/CaseFile.h"
#include "core/RunSequence.h"

#include <QByteArray>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class BevelPanel;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class Presenter;
class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QMessageBox;
class QStatusBar;
class SessionMemory;

namespace quorvane {
class GridCheckDialog;
class MaterialInForce;
class ResultsWindowRegistry;
class HelpWindow;
class SolveForDialog;
class StudyDialog;
} // namespace quorvane

// The size of the main window whose form and bars take `whole`, on a screen with `available`
// room: `whole` where it fits below a title bar, else as much as fits with the form scrolling
// (room made for the scroll bar's `scrollBarExtent`).
QSize FormWindowSize(QSize whole, QSize available, int scrollBarExtent);

class TForm1 : public QDialog {
    Q_OBJECT
public:
    // Reads the decimal separator of the user's regional settings.
    using SeparatorSource = std::function<char()>;

    explicit TForm1(Presenter& presenter, SeparatorSource separatorSource = {},
                    QWidget* parent = nullptr);

    // The input edits and their labels, numbered from 1 as in the window.
    QLineEdit* Edit(int number) const { return edits_.at(number - 1); }
    QLabel* Label(int number) const { return labels_.at(number - 1); }

    BevelPanel* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    BevelPanel* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    BevelPanel* Panel3 = nullptr;
    DriveComboBox* DriveComboBox1 = nullptr;
    DirectoryListBox* DirectoryListBox1 = nullptr;
    FileListBox* FileListBox1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // The one record of run inputs, written by each run's conversion of the fields.
    const quorvane::CalculationInputs& calculationInputs() const { return inputs_; }
    // The decimal separator in force for reading the fields and writing the result file.
    char decimalSeparator() const { return separator_; }

    // One whole run from the field texts (what OK does).
    void RunCalculation();

    // The inputs a run would take from the fields now, converted and validated as a run does
    // and with the material in force, or the message the run would show instead.
    struct FieldInputs {
        std::optional<quorvane::CalculationInputs> inputs;
        QString message;
    };
    FieldInputs currentInputs() const;

    // Shows the results window of a result file (the one already open, raised, or a new one),
    // or says in a message why it cannot. The path is in the file system's bytes.
    bool openResultFile(const QByteArray& nativePath);
    quorvane::ResultsWindowRegistry& resultsWindows() const { return *resultsWindows_; }

    // Where the last directory, the recent result files and the last material are
    // remembered; none by default. A remembered material is put in force.
    void setSessionMemory(SessionMemory* memory);

    // The material of the runs and its commands; by default with the library folders of the
    // batch tool (MaterialFolders).
    quorvane::MaterialInForce& materialInForce() const { return *material_; }

    // The input group's context menu: the material commands, then "Solve for..." (Ctrl+G) and
    // "Open study summary...". The caller deletes it.
    QMenu* inputGroupMenu();
    // Shows the Solve For dialog (Ctrl+G), the one of this window, raised.
    quorvane::SolveForDialog* solveFor();
    // The Geometry... command: chooses the channel of the runs (app/GeometryDialog.h); the
    // slit fields' labels and the picture follow the geometry in force.
    void chooseGeometry();
    quorvane::GapShape geometryInForce() const;
    // Writes `text` into the field: its edit, or for a geometry's own field the text the
    // Geometry dialog shows.
    void setFieldText(quorvane::Field field, const QString& text);
    // Checks the grid of the case the fields hold now, in a dialog of its own; a message
    // instead when the fields do not make a run.
    void checkGrid();

    // The bars that frame the form, and the window's commands by object name ("openLastResults",
    // "solveFor", ...).
    QMenuBar* menuBar() const { return menuBar_; }
    QStatusBar* statusBar() const { return statusBar_; }
    QAction* command(const QString& name) const;

    // The result file the last finished run wrote (absolute, in the file system's bytes), or
    // empty; Ctrl+R opens its results window.
    QByteArray lastResultFile() const { return lastResult_; }
    bool openLastResults();
    // "Export report...": the report of the last run as a PDF at `path` (ReportWriter), with
    // its notes, its derived results in the results windows' units and the grid check last made
    // when its dialog is still open. False, after a message, when there is no run or the file
    // cannot be written.
    bool exportReport(const QString& path);
    // Asks for a result file (or a study summary) and opens its window.
    void askAndOpenResults();

    // The manual's window on its first page (F1), and the About box (not modal).
    // Tools > Run a study...: the study dialog (one for the window's life) on the case as it
    // is now.
    quorvane::StudyDialog* runStudy();
    quorvane::HelpWindow* showManual();
    QMessageBox* showAbout();

    // Cases (CaseFile): the fields as typed, their separator and the material in force. The
    // title names the case file and marks a change made since it was opened or saved.
    quorvane::CaseData currentCase() const;
    void applyCase(const quorvane::CaseData& data);
    QString caseFile() const { return caseFile_; }
    // The default case, not yet in a file.
    void newCase();
    // False, after a message, when the file cannot be read or written.
    bool openCase(const QString& path);
    bool saveCase(const QString& path);
    // The fields and material of the result file at `path` (its file name field kept).
    bool inputsFromResultFile(const QString& path);
    // Before New, Open and Quit: true when the case has no unsaved edits (the title's change
    // mark), or the user saved them or let them go; false when the user cancelled or the save
    // failed. Asks with Save, Discard and Cancel.
    bool mayDiscardEdits();

signals:
    // A name in the file list was double-clicked or chosen to open; the path is absolute.
    void resultFileActivated(const QByteArray& nativePath);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn2Click();
    void BitBtn1Click();
    // Opens the results window of a double-clicked result file, or says why it cannot.
    void FileListBox1DblClick(const QByteArray& nativePath);
    // Tells, in a message, why the file cannot be shown.
    void reportUnreadable(const QByteArray& nativePath, const QString& error);
    quorvane::FieldTexts fieldTexts() const;
    void separatorChanged();
    void showGeometry();
    void buildMenus();
    void fillRecentMenu();
    QAction* addCommand(QMenu* menu, const QString& text, const char* name,
                        const QKeySequence& shortcut, std::function<void()> run);
    void showRunSummary(const quorvane::RunOutcome& outcome);
    void buildCaseCommands(QMenu* file);
    void caseChanged();
    void updateTitle();
    void fitToScreen();

    Presenter& presenter_;
    SeparatorSource separatorSource_;
    char separator_ = '.';
    // The geometry's field texts (entries kFormFieldCount on), which the form has no edits for.
    quorvane::FieldTexts geometryTexts_;
    quorvane::CalculationInputs inputs_;
    std::array<QLineEdit*, quorvane::kFormFieldCount> edits_{};
    std::array<QLabel*, quorvane::kFormFieldCount> labels_{};
    bool placed_ = false;
    quorvane::ResultsWindowRegistry* resultsWindows_ = nullptr;
    SessionMemory* memory_ = nullptr;
    quorvane::MaterialInForce* material_ = nullptr;
    QPointer<quorvane::SolveForDialog> solveFor_;
    QPointer<quorvane::StudyDialog> study_;
    QMenuBar* menuBar_ = nullptr;
    QScrollArea* formScroll_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QMenu* materialMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QLabel* runSummary_ = nullptr;
    QByteArray lastResult_;
    QString lastNotes_;
    QPointer<quorvane::GridCheckDialog> lastGridCheck_;
    QString caseFile_;
    QPointer<quorvane::HelpWindow> help_;
    bool applyingCase_ = false;
};
