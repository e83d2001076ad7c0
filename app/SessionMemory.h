#pragma once
// What the desktop program keeps from one start to the next: the last directory the file lists
// showed, the result files opened most recently, the material last put in force and the units
// the results windows show derived results in. Kept in a
// settings file; the program uses the user's (~/.config/quorvane/quorvane.conf), tests a file of
// their own.

#include "core/DerivedUnits.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QSettings;

class SessionMemory {
public:
    // The user's settings file.
    SessionMemory();
    // A settings file at `iniPath`.
    explicit SessionMemory(const QString& iniPath);
    ~SessionMemory();
    SessionMemory(const SessionMemory&) = delete;
    SessionMemory& operator=(const SessionMemory&) = delete;

    // Most recent first, at most this many.
    static constexpr int kRecentFileCount = 8;

    QString lastDirectory() const;
    void setLastDirectory(const QString& directory);

    // Result files in the file system's bytes, most recent first.
    QList<QByteArray> recentFiles() const;
    void addRecentFile(const QByteArray& nativePath);

    // The material last put in force, as the text of a material file in the program's units
    // (which reads back to the very same numbers); empty for the built-in material. The text
    // rather than a file name: an edited or fitted material that was never saved survives.
    QString lastMaterial() const;
    void setLastMaterial(const QString& materialText);

    // The program's units until SI is chosen.
    quorvane::DerivedUnits derivedUnits() const;
    void setDerivedUnits(quorvane::DerivedUnits units);

private:
    std::unique_ptr<QSettings> settings_;
};

// The directory the file lists start in. A program started from a desktop menu or a file
// manager starts in the home directory, where its result files seldom are: it returns to the
// remembered directory, when that still exists. Started anywhere else (from a terminal in a
// project's folder), it stays where it was started.
QString StartDirectory(const QString& startedIn, const QString& home, const QString& remembered);
