#pragma once
// Fitting a material to rheometer measurements in the window: open a CSV, choose the law and
// the shift, and the fit (FitMaterial, on a worker thread) fills the table of coefficients
// with their 95 % intervals, the remarks in plain words and the charts of the fit and its
// residuals; each new choice fits again, and only the fit asked for last is shown. "Use this
// material" closes the dialog accepted with the fitted material; "Save as..." writes it as a
// material file in SI.

#include "core/fit/MaterialFit.h"
#include "core/fit/Measurements.h"
#include "widgets/BackgroundTask.h"

#include <QDialog>

#include <filesystem>
#include <optional>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorvane {

class FitDialog : public QDialog {
    Q_OBJECT
public:
    // Columns of the table of coefficients.
    enum Column { KeyColumn, ValueColumn, IntervalColumn, UnitColumn, NoteColumn };

    // Numbers are read and written with `decimalSeparator`; "Save as..." starts in
    // `saveFolder`.
    FitDialog(char decimalSeparator, std::filesystem::path saveFolder, QWidget* parent = nullptr);

    // Reads the measurements and fits them; false, with the reason shown, when the file
    // cannot be read.
    bool openMeasurements(const QString& path);
    // Writes the fitted material to `path` in SI; false, with the reason shown, when there is
    // no fit or the file cannot be written.
    bool saveTo(const QString& path);
    // The fitted material under the name the dialog gives it; empty before a fit.
    std::optional<MaterialData> material() const;
    // A fit is running or waiting to run.
    bool fitting() const { return fit_.running(); }

    QComboBox* lawBox() const { return law_; }
    QComboBox* shiftBox() const { return shift_; }
    QLineEdit* referenceEdit() const { return reference_; }
    QLineEdit* nameEdit() const { return name_; }
    QTableWidget* table() const { return table_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* remarksLabel() const { return remarks_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* saveButton() const { return save_; }
    QChartView* fitChart() const { return fitView_; }

signals:
    // A fit's result, or why there is none, is shown.
    void fitShown();

protected:
    void changeEvent(QEvent* event) override;
    // A measurement (.csv) file dropped on the dialog is opened as if chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showFormulas();
    void askMeasurements();
    void askSavePath();
    void refit();
    void fitEnded(const std::optional<FitResult>& result, const QString& error, bool inputError,
                  double milliseconds);
    void showResult(const FitResult& result, double milliseconds);
    void showProblem(const QString& text);
    void clearResult();
    // The charts of the fit shown, or empty ones, in the look of the palette.
    void drawCharts();
    QString number(double value) const;

    char separator_;
    std::filesystem::path saveFolder_;
    std::optional<MeasurementSet> data_;
    std::optional<FitResult> result_;
    QString lastReference_;
    BackgroundTask fit_;

    QLineEdit* file_ = nullptr;
    QComboBox* law_ = nullptr;
    QComboBox* shift_ = nullptr;
    QLabel* formulas_ = nullptr;
    QLineEdit* reference_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* remarks_ = nullptr;
    QChartView* fitView_ = nullptr;
    QChartView* residualView_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace quorvane
