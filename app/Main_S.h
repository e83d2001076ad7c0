#pragma once
// The main window: the eighteen input fields, the picture of the slit, the controls that
// choose where the result file goes, and the OK and Close buttons. OK performs one whole run
// synchronously and reports its end through the presenter, with the run's notes after the
// finish dialog. It also keeps the results windows of the files opened from its file list or
// the command line, one per file.
//
// The material of the runs and its commands (MaterialInForce) are reached from the context menu
// of the input group or with Ctrl+M; the same menu offers "Solve for..." (also Ctrl+G), a goal
// seek over the fields as they stand, and "Open study summary...".

#include "core/CalculationInputs.h"

#include <QDialog>
#include <QGroupBox>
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
class QMenu;
class SessionMemory;

namespace quorvane {
class MaterialInForce;
class ResultsWindowRegistry;
class SolveForDialog;
} // namespace quorvane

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

signals:
    // A name in the file list was double-clicked or chosen to open; the path is absolute.
    void resultFileActivated(const QByteArray& nativePath);

protected:
    void changeEvent(QEvent* event) override;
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
};
