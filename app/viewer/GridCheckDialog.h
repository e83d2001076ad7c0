#pragma once
// "Check the grid..." of a results window: the file's case run again on finer (or coarser)
// grids by CheckGrid, on a worker thread with a busy bar and Cancel, so that the window stays
// in use meanwhile. Then: the grids used in each direction, for every derived result the value
// at the grid given, its estimated discretisation error, the default run's own distance to the
// extrapolated value (marked when more than 2 % away), the extrapolated value and the orders the
// grids showed, and the warnings in plain words. The
// dialog is not modal and deletes itself when closed; a check still running is cancelled
// between two of its runs and its thread left to end on its own.

#include "core/CalculationInputs.h"
#include "core/GridCheck.h"
#include "widgets/BackgroundTask.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace quorvane {

class GridCheckDialog : public QDialog {
    Q_OBJECT

public:
    // Starts the check of `inputs` at once; `fileName` names the file in the title, and
    // numbers are written with `separator`.
    GridCheckDialog(const CalculationInputs& inputs, const QString& fileName, char separator,
                    QWidget* parent);

    bool running() const { return check_.running(); }
    // Stops the check; what it found so far is not shown.
    void cancel();

    // What the dialog shows, for the tests.
    QLabel* status() const { return status_; }
    QLabel* grids() const { return grids_; }
    QTableWidget* estimates() const { return estimates_; }
    QLabel* warnings() const { return warnings_; }
    // All of it as text, tab-separated where it is a table (what Copy puts on the clipboard).
    QString text() const;

signals:
    // The check ended, with a result or a fault, or was cancelled.
    void ended();

private:
    void progressed(const JobProgress& step);
    void showResult(const GridCheckResult& result);
    void stop(const QString& status);
    // The default run's own distance to the extrapolated value, its share of what it is
    // measured against, and a mark when that is more than kDefaultRunFraction.
    QTableWidgetItem* defaultCell(const GridEstimate& e) const;

    char separator_;
    BackgroundTask check_;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QLabel* grids_ = nullptr;
    QTableWidget* estimates_ = nullptr;
    QLabel* warnings_ = nullptr;
};

// A warning of the check in plain words: a quantity's machine name at its start replaced by
// its caption ("inlet_pressure_kgf_cm2: ..." -> "Inlet pressure (pressure drop), kgf/cm2: ...").
QString PlainWarning(const std::string& warning);

} // namespace quorvane
