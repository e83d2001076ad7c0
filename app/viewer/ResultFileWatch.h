#pragma once
// Tells when a file may have changed: written in place, truncated and written again, deleted,
// or replaced by a new file under the same name. The file system's notices come at once; a
// slow look at the file's identity, size and time catches what they miss (names that cannot
// be watched by name, file systems without notices). A burst of writes gives one signal,
// after the writes have paused.

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <sys/types.h>

namespace quorvane {

class ResultFileWatch : public QObject {
    Q_OBJECT

public:
    // Starts watching `nativePath` as it is now.
    explicit ResultFileWatch(const QByteArray& nativePath, QObject* parent = nullptr);

    // Takes the file as it is now as the state that has been seen.
    void markSeen();

    // How long writes must pause before `changed` (default 150 ms), and how often the file is
    // looked at without a notice (default 1 s).
    void setSettleInterval(int milliseconds) { settle_.setInterval(milliseconds); }
    void setPollInterval(int milliseconds) { poll_.setInterval(milliseconds); }

signals:
    // The file is no longer as last seen.
    void changed();

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampNow() const;
    void noticed();
    void settled();
    void watchByName();

    QByteArray path_;
    QByteArray directory_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer poll_;
    Stamp seen_;
};

} // namespace quorvane
