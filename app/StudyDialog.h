#pragma once
// "Run a study...": one input swept over a range, or two as a grid, from the main window's case as
// it stands (its fields, geometry and material), each case writing its own numbered result file
// into a folder the user picks, with the study's summary beside them. The sweeps are the batch
// tool's (`--sweep NAME=START:STOP:COUNT`) and the study runs on the core's study runner, on
// worker threads (BackgroundTask): a progress bar with the time left, and Cancel, which lets the
// cases running finish and marks the others interrupted in the summary, as the batch tool does
// when it is interrupted. Once the study ends its window opens on the summary.

#include "core/CalculationInputs.h"
#include "core/StudyRunner.h"
#include "widgets/BackgroundTask.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TForm1;

namespace quorvane {

// One swept input's choices in the dialog.
struct SweepControls {
    QComboBox* input = nullptr;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QSpinBox* count = nullptr;
};

// How a study run from the dialog ended.
struct StudyEnding {
    StudyTally tally;
    std::size_t finished = 0; // cases whose run finished
    std::size_t failed = 0;   // cases rejected or failed
};

class StudyDialog : public QDialog {
    Q_OBJECT

public:
    explicit StudyDialog(TForm1& window);
    // Stops starting cases of a study still running; its thread ends on its own.
    ~StudyDialog() override;

    const SweepControls& first() const { return first_; }
    const SweepControls& second() const { return second_; }
    QCheckBox* gridGiven() const { return grid_; }
    QLineEdit* folder() const { return folder_; }
    QLineEdit* summaryName() const { return summary_; }
    QProgressBar* progress() const { return progress_; }
    QLabel* status() const { return status_; }
    QPushButton* runButton() const { return run_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Offers the inputs of the window's case as it is now (those its geometry and material
    // use) and fills each range with the input's value.
    void offerInputs();
    // Chooses the input swept by `controls` by its option name, its range filled with the case's
    // value; false when it is not offered.
    bool choose(const SweepControls& controls, Field field);
    // The sweep the controls describe, as the batch tool's --sweep takes it.
    QString sweepText(const SweepControls& controls) const;
    // Starts the study; false, with the reason in the status, when it cannot start.
    bool run();
    // Lets the cases running finish and starts no more.
    void cancel();
    bool running() const { return task_.running(); }
    // The summary the last study wrote (absolute).
    QString summaryPath() const { return summaryPath_; }
    const std::optional<StudyEnding>& lastEnding() const { return ending_; }

signals:
    // A study ended (finished, cancelled or failed); the study window is open on its summary
    // when one was written.
    void studyEnded();

private:
    SweepControls addSweep(QFormLayout* form, const QString& what);
    // The controls' range around the case's value of `field`.
    void fillRange(const SweepControls& controls, Field field);
    void stepped(const JobProgress& step);
    void ended(const StudyEnding& ending);
    void setRunning(bool running);

    TForm1& window_;
    BackgroundTask task_;
    std::shared_ptr<CancelToken> stop_;
    QElapsedTimer clock_;
    QString summaryPath_;
    std::optional<StudyEnding> ending_;
    FieldTexts offeredTexts_;
    char separator_ = '.';
    SweepControls first_;
    SweepControls second_;
    QCheckBox* grid_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLineEdit* summary_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace quorvane
