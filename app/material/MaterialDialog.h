#pragma once
// The material dialog: the library's materials on the left (and any material file), the
// chosen material in the middle, editable (MaterialEditor), and on the right its viscosity
// against shear rate at three temperatures around the run's, computed by the solver's own
// model. "Use this material" closes it accepted with the material as edited; "Save as..."
// writes it as a material file in the units shown; "Fit from measurements..." fits one
// (FitDialog) and uses it.

#include "core/material/MaterialData.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <vector>

class QChartView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quorvane {

class MaterialEditor;

class MaterialDialog : public QDialog {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole, PathRole, InForceRole };

    // Shows `material`; the library is read from `libraryFolders`, the chart drawn at
    // `chartTemperatures` (degC), numbers read and written with `decimalSeparator`.
    MaterialDialog(const MaterialData& material, std::vector<std::filesystem::path> libraryFolders,
                   const std::array<double, 3>& chartTemperatures, char decimalSeparator,
                   QWidget* parent = nullptr);

    // The material as edited.
    const MaterialData& material() const;
    // Why the material cannot be used or saved as it is; empty when it can.
    QString problem() const;

    // Shows the library material `id`; false when the library has none that can be read.
    bool chooseLibraryEntry(const QString& id);
    // Shows the material of a file; false, with the reason shown, when it cannot be used.
    bool loadFile(const QString& path);
    // Writes the material to `path` in the units shown; false, with the reason shown, when it
    // cannot be used or written.
    bool saveTo(const QString& path);
    // Puts the keyboard focus on the library list, for choosing from it.
    void focusLibrary();

    MaterialEditor* editor() const { return editor_; }
    QListWidget* library() const { return library_; }
    QChartView* chartView() const { return chart_; }
    QLabel* problemLabel() const { return problem_; }
    QLabel* fileLabel() const { return file_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* fitButton() const { return fit_; }
    // The library entry of the material in force (shown in bold, "in force" in its tooltip),
    // whichever entry is chosen; nullptr when the library does not hold it.
    QListWidgetItem* inForceEntry() const;

protected:
    void changeEvent(QEvent* event) override;
    // A material (.toml) file dropped on the dialog is opened as if chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fillLibrary();
    void markInLibrary();
    void entryChosen(QListWidgetItem* item);
    void askFile();
    void askSavePath();
    void fitMaterial();
    void materialChanged();
    void drawChart();

    std::vector<std::filesystem::path> folders_;
    MaterialData inForce_; // the runs' material when the dialog opened, marked in the list
    std::array<double, 3> temperatures_;
    char separator_;
    QString lastFolder_;

    QListWidget* library_ = nullptr;
    MaterialEditor* editor_ = nullptr;
    QChartView* chart_ = nullptr;
    QLabel* gaps_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* file_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* fit_ = nullptr;
};

} // namespace quorvane
