#pragma once
// The main window: the eighteen input fields, the picture of the slit, the controls that
// choose where the result file goes, and the OK and Close buttons. OK performs one whole run
// synchronously and reports its end through the presenter, with the run's notes after the
// finish dialog. It also keeps the results windows of the files opened from its file list or
// the command line, one per file.
//
// The material of the runs is the built-in one until another is chosen, from the context menu
// of the input group or with Ctrl+M (the window keeps its fixed layout: no menu bar, no new
// control). While another material is in force, the five fields of the built-in law say which
// material, law and shift the runs use instead; a run then reads those fields as their
// defaults (unused) and carries the material beside them.
//
// The same context menu offers "Solve for..." (also Ctrl+G), a goal seek over the fields as
// they stand, and "Open study summary...".

#include "core/CalculationInputs.h"
#include "core/material/MaterialData.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class BevelPanel;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class Presenter;
class QMenu;
class SessionMemory;

namespace quorvane {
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

    // The folders of the material library, searched in order; by default those of the batch
    // tool (MaterialFolders). The built-in material takes its name and source from there.
    void setMaterialFolders(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& materialFolders() const { return materialFolders_; }

    // The material runs use now, and the built-in one.
    const quorvane::MaterialData& material() const { return material_; }
    const quorvane::MaterialData& builtInMaterial() const { return builtIn_; }
    // True while the five fields of the built-in law are not used by a run.
    bool ownMaterial() const;
    // Puts `material` in force: the five fields show it, and its thermal properties replace
    // the thermal fields' texts.
    void useMaterial(const quorvane::MaterialData& material);
    // Puts the built-in material in force, with the fields' original texts.
    void useBuiltInMaterial();

    // The material commands, as the input group's context menu offers them: "Material: <name>",
    // choose from the library, open a material file, edit the material (Ctrl+M), fit one from
    // measurements, and go back to the built-in material. The caller deletes it.
    QMenu* materialMenu();
    // The input group's context menu: the material commands, then "Solve for..." (Ctrl+G) and
    // "Open study summary...". The caller deletes it.
    QMenu* inputGroupMenu();
    // Shows the Solve For dialog (Ctrl+G), the one of this window, raised.
    quorvane::SolveForDialog* solveFor();
    // The material dialog on the material in force (Ctrl+M), or with the library to choose
    // from; the material chosen there is put in force.
    void editMaterial();
    void chooseFromLibrary();
    // Asks for a material file and shows it in the material dialog.
    void chooseMaterialFile();
    // Shows the material of `path` in the material dialog; false, after a message, when the
    // file cannot be used.
    bool openMaterialFile(const QString& path);
    // The fit dialog; the material fitted there and used is put in force.
    void fitFromMeasurements();
    // The three temperatures the material charts are drawn at: around the run's wall and
    // inlet temperatures as the fields hold them.
    std::array<double, 3> chartTemperatures() const;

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
    // Shows the material in force in the five fields of the built-in law and says which it
    // is in the input group's tooltip.
    void showMaterial();
    void runMaterialDialog(bool chooseFromLibrary, const QString& file);

    Presenter& presenter_;
    SeparatorSource separatorSource_;
    char separator_ = '.';
    quorvane::CalculationInputs inputs_;
    std::array<QLineEdit*, quorvane::kFieldCount> edits_{};
    std::array<QLabel*, quorvane::kFieldCount> labels_{};
    bool placed_ = false;
    quorvane::ResultsWindowRegistry* resultsWindows_ = nullptr;
    SessionMemory* memory_ = nullptr;
    std::vector<std::filesystem::path> materialFolders_;
    quorvane::MaterialData builtIn_;
    quorvane::MaterialData material_;
    QPointer<quorvane::SolveForDialog> solveFor_;
};
