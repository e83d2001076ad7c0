#include "app/viewer/FollowedResult.h"

#include "app/viewer/ResultFileWatch.h"

#include <QLocale>

namespace quorvane {

namespace {

ResultContents Read(const QByteArray& nativePath) {
    return ReadResultFile(nativePath.toStdString());
}

} // namespace

FollowedResult* FollowedResult::read(const QByteArray& nativePath, QObject* parent,
                                     QString* error) {
    try {
        ResultContents contents = Read(nativePath);
        return new FollowedResult(nativePath, std::move(contents), parent);
    } catch (const ResultReadError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return nullptr;
    }
}

FollowedResult::FollowedResult(const QByteArray& nativePath, ResultContents contents,
                               QObject* parent)
    : QObject(parent), nativePath_(nativePath), contents_(std::move(contents)),
      readAt_(QDateTime::currentDateTime()) {
    watch_ = new ResultFileWatch(nativePath_, this);
    connect(watch_, &ResultFileWatch::changed, this, &FollowedResult::changed);
}

bool FollowedResult::reload() {
    // Whatever happens to the file from here on is news.
    watch_->markSeen();
    try {
        contents_ = Read(nativePath_);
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
