#include "app/viewer/ResultFileWatch.h"

#include "app/viewer/ResultFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace quorvane {

ResultFileWatch::ResultFileWatch(const QByteArray& nativePath, QObject* parent)
    : QObject(parent), path_(AbsoluteNativePath(nativePath)) {
    directory_ = path_.left(qMax<qsizetype>(1, path_.lastIndexOf('/')));
    settle_.setSingleShot(true);
    settle_.setInterval(150);
    poll_.setInterval(1000);
    connect(&settle_, &QTimer::timeout, this, &ResultFileWatch::settled);
    connect(&poll_, &QTimer::timeout, this, &ResultFileWatch::noticed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ResultFileWatch::noticed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ResultFileWatch::noticed);
    watchByName();
    markSeen();
    poll_.start();
}

void ResultFileWatch::markSeen() {
    seen_ = stampNow();
}

ResultFileWatch::Stamp ResultFileWatch::stampNow() const {
    Stamp stamp;
    struct stat status {};
    if (::stat(path_.constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedNs =
        static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000LL + status.st_mtim.tv_nsec;
    return stamp;
}

void ResultFileWatch::watchByName() {
    // A file replaced under its name is a new file: the watch on the old one is gone, so the
    // name is watched again whenever it exists. The directory's watch sees the replacement.
    if (IsDecodable(path_)) {
        const QString path = QFile::decodeName(path_);
        if (!watcher_.files().contains(path) && QFile::exists(path))
            watcher_.addPath(path);
    }
    if (IsDecodable(directory_)) {
        const QString directory = QFile::decodeName(directory_);
        if (!watcher_.directories().contains(directory))
            watcher_.addPath(directory);
    }
}

void ResultFileWatch::noticed() {
    watchByName();
    if (stampNow() == seen_ && !settle_.isActive())
        return;
    // Restarted by every notice: the signal comes once the writes have paused.
    settle_.start();
}

void ResultFileWatch::settled() {
    watchByName();
    if (stampNow() != seen_)
        emit changed();
}

} // namespace quorvane
