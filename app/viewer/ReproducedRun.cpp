#include "app/viewer/ReproducedRun.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace quorvane {

ReproducedRun::ReproducedRun(QObject* parent) : QObject(parent) {}

void ReproducedRun::start(const ResultContents& contents, std::string bytes) {
    // A watcher per run: one for earlier contents is dropped with its signals, and its thread
    // ends on its own.
    if (watcher_ != nullptr)
        watcher_->deleteLater();
    watcher_ = new QFutureWatcher<std::optional<RunReproduction>>(this);
    auto* watcher = watcher_;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != watcher_)
            return;
        result_ = watcher->result();
        running_ = false;
        emit finished();
    });
    result_.reset();
    running_ = true;
    watcher->setFuture(QtConcurrent::run(
        [contents, bytes = std::move(bytes)] { return ReproduceRun(contents, bytes); }));
}

} // namespace quorvane
