#pragma once
// A long job of the core (a goal seek, a grid check, a fit, a run made again) on a worker
// thread, so that the window keeps answering while it runs. The job is given a CancelToken and
// a ProgressReport; its steps arrive here as `progressed` on the window's thread, and its
// result is handed to the window's callback there. One job at a time: a job started while
// another runs, a cancel and the task's end all set the running job's token and forget it at
// once, so that nothing it reports afterwards reaches the window, and its thread, which works
// on copies, ends on its own after the step it is making. Nobody waits for it: closing a
// window never waits for a long job.

#include "core/base/LongJob.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvane {

class BackgroundTask : public QObject {
    Q_OBJECT

public:
    explicit BackgroundTask(QObject* parent = nullptr);
    // Cancels the job running, without waiting for it.
    ~BackgroundTask() override;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Starts `job(token, report)` on a worker thread and, once it returns, calls
    // `deliver(result)` on this object's thread, unless the job was cancelled or superseded
    // meanwhile. The job owns what it captures (copies: it may outlive the window) and must
    // not touch widgets. A job that throws JobCancelled delivers nothing; one that throws
    // another exception ends with `failed` and the exception's message.
    template <typename Job, typename Deliver> void start(Job job, Deliver deliver) {
        using Result = std::invoke_result_t<Job&, const CancelToken&, const ProgressReport&>;
        auto result = std::make_shared<std::optional<Result>>();
        launch([job = std::move(job), result](
                   const CancelToken& token,
                   const ProgressReport& report) mutable { result->emplace(job(token, report)); },
               [result, deliver = std::move(deliver)]() mutable { deliver(std::move(**result)); });
    }

    // Cancels the job running, if any: it delivers nothing, and `progressed` stops at once.
    void cancel();
    // A job was started and has neither ended nor been cancelled.
    bool running() const { return watcher_ != nullptr; }

signals:
    // One step of the running job, as the job told it.
    void progressed(const quorvane::JobProgress& progress);
    // The running job threw something other than JobCancelled.
    void failed(const QString& message);

private:
    using Work = std::function<void(const CancelToken&, const ProgressReport&)>;
    void launch(Work work, std::function<void()> deliver);
    void reported(int index);
    void ended();
    void drop();

    // The running job's: its watcher, its token (shared with its thread) and its delivery.
    QFutureWatcher<JobProgress>* watcher_ = nullptr;
    std::shared_ptr<CancelToken> token_;
    std::shared_ptr<std::exception_ptr> error_;
    std::function<void()> deliver_;
};

} // namespace quorvane
