#pragma once
// Files for the window tests: whole files read and written, and a temporary folder that is the
// working directory for as long as it lives.

#include "tests/viewer/RunFiles.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
    return quorvane::testing::ReadBytes(path);
}

inline void WriteText(const QString& path, const QByteArray& bytes) {
    QVERIFY(quorvane::testing::Overwrite(path, bytes));
}

// A fresh temporary folder made the working directory; the one before is restored and the
// folder removed on destruction.
class WorkingFolder {
public:
    WorkingFolder()
        : saved_(QDir::currentPath()),
          entered_(temp_.isValid() && QDir::setCurrent(QDir(temp_.path()).canonicalPath())) {}
    ~WorkingFolder() { QDir::setCurrent(saved_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // True once the folder exists and is the working directory.
    bool isValid() const { return entered_; }
    QString path() const { return temp_.path(); }
    QString filePath(const QString& name) const { return temp_.filePath(name); }

private:
    QString saved_;
    QTemporaryDir temp_;
    bool entered_;
};
