#pragma once
// A goal seek (SeekGoal) on a worker thread, so that the window answers while its whole runs
// are made: each run is reported as it comes, and the search can be cancelled between two
// runs. The thread works on copies; a search cancelled, or started again, is forgotten at once
// and its thread left to end after the run it is making.

#include "core/GoalSeek.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <optional>

namespace quorvane {

// How a search ended: the value found, or the core's message why there is none.
struct GoalSeekOutcome {
    std::optional<GoalSeekResult> found;
    GoalSeekError::Kind failure = GoalSeekError::Kind::BadRequest;
    QString error;
};

class GoalSeekRunner : public QObject {
    Q_OBJECT

public:
    explicit GoalSeekRunner(QObject* parent = nullptr);
    ~GoalSeekRunner() override;

    // Starts a search from `base` (which must pass ValidateCalculationInputs); a search still
    // running is cancelled first.
    void start(const CalculationInputs& base, const GoalSeekRequest& request);
    // Cancels the search running, if any; `finished` tells the cancel at once.
    void cancel();
    bool busy() const { return watcher_ != nullptr; }
    // Runs of the search running (or last run) reported so far.
    int runs() const { return runs_; }

signals:
    // One run of the search: the input's value and the result it gave.
    void stepped(double input, double result, int runs);
    // The search ended: found, failed, or cancelled (GoalSeekError::Kind::Cancelled).
    void finished(const quorvane::GoalSeekOutcome& outcome);

private:
    // What the thread reports: a run, or (last) the outcome.
    struct Report {
        std::optional<GoalSeekStep> step;
        GoalSeekOutcome outcome;
    };
    void reported(int index);
    void drop();

    QFutureWatcher<Report>* watcher_ = nullptr;
    int runs_ = 0;
};

} // namespace quorvane
