#include "app/material/FitRunner.h"

#include "core/fit/FitErrors.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvane {

namespace {

FitOutcome Fit(const MeasurementSet& data, const FitOptions& options) {
    FitOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    try {
        outcome.result = FitMaterial(data, options);
    } catch (const FitInputError& error) {
        outcome.error = QString::fromStdString(error.what());
        outcome.inputError = true;
    } catch (const FitCancelled& error) {
        outcome.error = QString::fromStdString(error.what()); // superseded: never reported
    } catch (const FitFailure& error) {
        outcome.error = QString::fromStdString(error.what());
    } catch (const std::exception& error) {
        // Memory exhausted, for one: the dialog says so and the program goes on.
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    outcome.milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return outcome;
}

} // namespace

FitRunner::FitRunner(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcher<FitOutcome>::finished, this, &FitRunner::ended);
}

FitRunner::~FitRunner() {
    if (cancelRunning_)
        cancelRunning_->store(true);
    watcher_.waitForFinished();
}

void FitRunner::start(const MeasurementSet& data, const FitOptions& options) {
    Job job{data, options};
    if (watcher_.isRunning()) {
        pending_ = std::move(job);
        cancelRunning_->store(true);
        return;
    }
    launch(std::move(job));
}

void FitRunner::launch(Job job) {
    // The job is moved into the thread, with its own stop flag: nothing else it reads is
    // shared with the dialog.
    cancelRunning_ = std::make_shared<std::atomic<bool>>(false);
    watcher_.setFuture(QtConcurrent::run([job = std::move(job), cancel = cancelRunning_]() mutable {
        job.options.cancel = cancel.get();
        return Fit(job.data, job.options);
    }));
}

void FitRunner::ended() {
    if (pending_) {
        // What was asked for since supersedes this result.
        Job next = std::move(*pending_);
        pending_.reset();
        launch(std::move(next));
        return;
    }
    emit finished(watcher_.result());
}

} // namespace quorvane
