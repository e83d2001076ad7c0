#include "widgets/BackgroundTask.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvane {

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {}

BackgroundTask::~BackgroundTask() {
    if (watcher_ != nullptr)
        token_->cancel();
}

void BackgroundTask::launch(Work work, std::function<void()> deliver) {
    if (watcher_ != nullptr)
        drop();
    token_ = std::make_shared<CancelToken>();
    error_ = std::make_shared<std::exception_ptr>();
    deliver_ = std::move(deliver);
    watcher_ = new QFutureWatcher<JobProgress>(this);
    connect(watcher_, &QFutureWatcherBase::resultReadyAt, this, &BackgroundTask::reported);
    connect(watcher_, &QFutureWatcherBase::finished, this, &BackgroundTask::ended);
    // The thread holds its own references to the token and to where the outcome goes: it may
    // run on after this task has forgotten it, or after the task itself is gone. What it
    // stores before it finishes is seen here once the future says it has finished.
    watcher_->setFuture(QtConcurrent::run(
        [work = std::move(work), token = token_, error = error_](QPromise<JobProgress>& promise) {
            try {
                work(*token, [&promise](const JobProgress& step) { promise.addResult(step); });
            } catch (...) {
                *error = std::current_exception();
            }
        }));
}

void BackgroundTask::reported(int index) {
    emit progressed(watcher_->resultAt(index));
}

void BackgroundTask::ended() {
    const std::exception_ptr error = *error_;
    std::function<void()> deliver = std::move(deliver_);
    drop();
    if (!error) {
        deliver();
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const JobCancelled&) {
        // Cancelled by its token, which only this task sets: nothing is wanted from it.
    } catch (const std::exception& thrown) {
        emit failed(QString::fromLocal8Bit(thrown.what()));
    } catch (...) {
        emit failed(tr("the job failed"));
    }
}

void BackgroundTask::cancel() {
    if (watcher_ != nullptr)
        drop();
}

void BackgroundTask::drop() {
    // The thread sees its token after the step it is making; nothing it reports is wanted.
    token_->cancel();
    watcher_->disconnect(this);
    watcher_->deleteLater();
    watcher_ = nullptr;
    token_.reset();
    error_.reset();
    deliver_ = nullptr;
}

} // namespace quorvane
