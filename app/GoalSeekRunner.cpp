#include "app/GoalSeekRunner.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace quorvane {

GoalSeekRunner::GoalSeekRunner(QObject* parent) : QObject(parent) {}

GoalSeekRunner::~GoalSeekRunner() {
    if (watcher_ != nullptr)
        watcher_->future().cancel();
}

void GoalSeekRunner::start(const CalculationInputs& base, const GoalSeekRequest& request) {
    if (watcher_ != nullptr)
        drop();
    runs_ = 0;
    watcher_ = new QFutureWatcher<Report>(this);
    connect(watcher_, &QFutureWatcherBase::resultReadyAt, this, &GoalSeekRunner::reported);
    // The request's target points into the table of quantities, which lives as long as the
    // program: a copy of the request is safe on the thread.
    watcher_->setFuture(QtConcurrent::run([base, request](QPromise<Report>& promise) {
        Report last;
        try {
            last.outcome.found = SeekGoal(base, request, [&promise](const GoalSeekStep& step, int) {
                promise.addResult(Report{step, {}});
                return !promise.isCanceled();
            });
        } catch (const GoalSeekError& error) {
            last.outcome.failure = error.kind();
            last.outcome.error = QString::fromLocal8Bit(error.what());
        } catch (const std::exception& error) {
            // Memory exhausted, for one: the search ends and says so.
            last.outcome.failure = GoalSeekError::Kind::RunFault;
            last.outcome.error = QString::fromLocal8Bit(error.what());
        }
        promise.addResult(std::move(last));
    }));
}

void GoalSeekRunner::reported(int index) {
    const Report report = watcher_->resultAt(index);
    if (report.step) {
        ++runs_;
        emit stepped(report.step->input, report.step->result, runs_);
        return;
    }
    drop();
    emit finished(report.outcome);
}

void GoalSeekRunner::cancel() {
    if (watcher_ == nullptr)
        return;
    drop();
    GoalSeekOutcome outcome;
    outcome.failure = GoalSeekError::Kind::Cancelled;
    outcome.error = runs_ == 1 ? tr("The search was cancelled after 1 run.")
                               : tr("The search was cancelled after %1 runs.").arg(runs_);
    emit finished(outcome);
}

void GoalSeekRunner::drop() {
    // The thread sees the cancel after the run it is making; nothing it reports is wanted.
    watcher_->disconnect(this);
    watcher_->future().cancel();
    watcher_->deleteLater();
    watcher_ = nullptr;
}

} // namespace quorvane
