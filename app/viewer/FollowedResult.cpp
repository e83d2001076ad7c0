#include "app/viewer/FollowedResult.h"

#include "app/viewer/ResultFileWatch.h"
#include "app/viewer/RunWarnings.h"
#include "widgets/BackgroundTask.h"

#include <QLocale>

#include <utility>

namespace quorvane {

FollowedResult* FollowedResult::read(const QByteArray& nativePath, QObject* parent,
                                     QString* error) {
    try {
        // The bytes are kept for the run made again, which is compared with them.
        std::string bytes = ReadResultBytes(nativePath.toStdString());
        ResultContents contents = ParseResultFile(bytes);
        return new FollowedResult(nativePath, std::move(bytes), std::move(contents), parent);
    } catch (const ResultReadError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return nullptr;
    }
}

FollowedResult::FollowedResult(const QByteArray& nativePath, std::string bytes,
                               ResultContents contents, QObject* parent)
    : QObject(parent), nativePath_(nativePath), contents_(std::move(contents)),
      digest_(ResultDigest(bytes)), readAt_(QDateTime::currentDateTime()) {
    watch_ = new ResultFileWatch(nativePath_, this);
    connect(watch_, &ResultFileWatch::changed, this, &FollowedResult::changed);
    again_ = new BackgroundTask(this);
    // A run that throws is one that does not run: the window says so as for echoed inputs that
    // do not.
    connect(again_, &BackgroundTask::failed, this, &FollowedResult::derivedChanged);
    reproduce(std::move(bytes));
}

bool FollowedResult::reproducing() const {
    return again_->running();
}

void FollowedResult::reproduce(std::string bytes) {
    // A run still being made for earlier contents is forgotten; the thread works on copies.
    reproduction_.reset();
    again_->start(
        [contents = contents_, bytes = std::move(bytes)](
            const CancelToken&, const ProgressReport&) { return ReproduceRun(contents, bytes); },
        [this](std::optional<RunReproduction> made) {
            reproduction_ = std::move(made);
            emit derivedChanged();
        });
}

bool FollowedResult::reload() {
    // Whatever happens to the file from here on is news.
    watch_->markSeen();
    try {
        std::string bytes = ReadResultBytes(nativePath_.toStdString());
        contents_ = ParseResultFile(bytes);
        digest_ = ResultDigest(bytes);
        reproduce(std::move(bytes));
    } catch (const ResultReadError& e) {
        note_ = tr("The file cannot be read as it is now: %1 Shown are the results read at %2; "
                   "they are shown again as soon as the file is whole.")
                    .arg(QString::fromStdString(e.what()),
                         QLocale().toString(readAt_.time(), QLocale::LongFormat));
        return false;
    }
    readAt_ = QDateTime::currentDateTime();
    note_.clear();
    return true;
}

} // namespace quorvane
