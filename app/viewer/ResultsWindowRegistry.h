#pragma once
// The viewer's windows open in the program, one per file: a results window for a result file,
// a study window for a study's summary, told apart by what the file holds. Opening a file
// that a window already shows raises that window instead of making a second one with the same
// title. Two names of one file (a symbolic link, a relative and an absolute path) count as
// one. The program's main window owns the registry; the registry owns no window (each deletes
// itself when closed). The units of the derived results are the same in every results window:
// chosen in one, they apply to all, and are remembered where the owner keeps them.

#include "app/viewer/RunWarnings.h"
#include "core/DerivedUnits.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace quorvane {

class ResultsWindow;
class StudyWindow;
class ViewerWindow;

class ResultsWindowRegistry : public QObject {
    Q_OBJECT

public:
    // New windows are top-level windows owned by `owner` (closed with it).
    explicit ResultsWindowRegistry(QWidget* owner);

    // Shows the window of the file at `nativePath`, raised and active: the one already open
    // or a new one. nullptr, with the reason in `error`, when no window shows the file and it
    // cannot be read.
    ViewerWindow* show(const QByteArray& nativePath, QString* error);
    // The same, telling through `failed` why a file cannot be shown (for menus and dialogs).
    void showOrReport(const QByteArray& nativePath);

    // The open results window, or study window, of that file, if any.
    ResultsWindow* find(const QByteArray& nativePath) const;
    StudyWindow* findStudy(const QByteArray& nativePath) const;
    QList<ResultsWindow*> windows() const;
    QList<StudyWindow*> studies() const;

    // What the run that has just written the file at `nativePath` noted: kept with the digest
    // of the file's bytes as they are now and told to every results window, those opened later
    // too, so that a window showing those bytes marks the run's warnings.
    void setRunNotes(const QByteArray& nativePath, const RunNotes& notes);

    // Where the windows' Open Recent menus find the recent files.
    void setRecentFiles(std::function<QList<QByteArray>()> recent) { recent_ = std::move(recent); }

    // The units of the derived results in the results windows, and where a choice made in one
    // is kept: the units are read from there now, and every choice is saved there. Without
    // it, the units chosen last hold while the program runs.
    DerivedUnits units() const { return units_; }
    void setUnitsMemory(std::function<DerivedUnits()> load, std::function<void(DerivedUnits)> save);

signals:
    // A file was opened in a new window, or its open window raised.
    void shown(const QByteArray& nativePath);
    // A file asked for from a window's File menu could not be opened, for the reason given.
    void failed(const QByteArray& nativePath, const QString& error);

private:
    template <typename Window> QList<Window*> open() const;
    void unitsChosen(DerivedUnits units);

    QWidget* owner_;
    QMap<QByteArray, QPointer<ViewerWindow>> windows_;
    std::function<QList<QByteArray>()> recent_;
    DerivedUnits units_;
    std::function<void(DerivedUnits)> saveUnits_;
    QMap<QByteArray, RunNotesOfFile> runNotes_; // by FileKey
};

} // namespace quorvane
