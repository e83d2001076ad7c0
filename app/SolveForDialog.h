#pragma once
// "Solve for...": the value of one input that makes one derived result reach a target, found
// by whole runs of the main window's inputs as they stand (SeekGoal). Reached from the input
// group's context menu and Ctrl+G, so that the window keeps its fixed layout. The search runs
// on a worker thread (BackgroundTask): the dialog shows each run as it comes and can cancel,
// and the value found can be copied into its field. The inputs offered are the real fields the
// user can edit that the geometry in force reads, the Geometry dialog's sizes among them; the
// results, every derived quantity in the units chosen for the results
// windows (the program's or SI), in which the target is typed and the runs are shown.

#include "core/CalculationInputs.h"
#include "core/DerivedUnits.h"
#include "core/GoalSeek.h"
#include "widgets/BackgroundTask.h"

#include <QDialog>

#include <optional>
#include <string_view>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TForm1;

namespace quorvane {

class SolveForDialog : public QDialog {
    Q_OBJECT

public:
    explicit SolveForDialog(TForm1& window);

    QComboBox* inputChoice() const { return input_; }
    QComboBox* resultChoice() const { return result_; }
    QLineEdit* target() const { return target_; }
    QCheckBox* rangeGiven() const { return rangeGiven_; }
    QLineEdit* rangeFrom() const { return from_; }
    QLineEdit* rangeTo() const { return to_; }
    QTableWidget* runs() const { return runs_; }
    QLabel* status() const { return status_; }
    QPushButton* solveButton() const { return solve_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* copyButton() const { return copy_; }

    // Chooses the input and the result by their batch option and machine names.
    bool choose(Field input, std::string_view result);
    // Offers the real fields the geometry in force reads (a tube's radius and length, an
    // annulus's radii, a taper's outlet opening, not the slit's sizes of a tube), keeping the
    // input chosen where it is still offered. Not while a search runs: it ends with this.
    void offerInputs();
    // Starts the search with the choices made and the window's inputs now; false, with the
    // reason in the status, when they cannot be searched.
    bool solve();
    void cancel();
    bool searching() const { return search_.running(); }
    // The value found by the last search, and the input it is for.
    std::optional<double> found() const { return found_; }
    Field foundFor() const { return searchedField_; }
    // "Copy into the field": the value found, written into the field searched as the shortest text
    // that reads back as the same number, with the decimal separator in force.
    void copyIntoField();

signals:
    // A search ended: found, failed or cancelled.
    void searchEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stepped(const JobProgress& step);
    void found(const GoalSeekResult& found);
    void ended(const QString& status);
    void setSearching(bool searching);
    QString number(double value) const;
    // Names the results in the units chosen now.
    void showUnits();
    // A value of the result chosen, from the core's unit into the one shown.
    double shownResult(double coreValue) const;

    TForm1& window_;
    BackgroundTask search_;
    int runsMade_ = 0; // by the search running, or the last one
    Field searchedField_ = Field::FlowRate;
    std::optional<double> found_;
    DerivedUnits units_;
    QComboBox* input_ = nullptr;
    QComboBox* result_ = nullptr;
    QLineEdit* target_ = nullptr;
    QCheckBox* rangeGiven_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QTableWidget* runs_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* solve_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* copy_ = nullptr;
};

} // namespace quorvane
