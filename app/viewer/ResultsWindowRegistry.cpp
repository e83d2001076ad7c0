#include "app/viewer/ResultsWindowRegistry.h"

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/StudyWindow.h"
#include "app/viewer/ViewerWindows.h"
#include "core/ResultReader.h"

namespace quorvane {

ResultsWindowRegistry::ResultsWindowRegistry(QWidget* owner) : QObject(owner), owner_(owner) {}

ResultsWindow* ResultsWindowRegistry::find(const QByteArray& nativePath) const {
    return qobject_cast<ResultsWindow*>(windows_.value(FileKey(nativePath)).data());
}

StudyWindow* ResultsWindowRegistry::findStudy(const QByteArray& nativePath) const {
    return qobject_cast<StudyWindow*>(windows_.value(FileKey(nativePath)).data());
}

template <typename Window> QList<Window*> ResultsWindowRegistry::open() const {
    QList<Window*> open;
    for (const QPointer<ViewerWindow>& window : windows_) {
        if (auto* w = qobject_cast<Window*>(window.data()))
            open.append(w);
    }
    return open;
}

QList<ResultsWindow*> ResultsWindowRegistry::windows() const {
    return open<ResultsWindow>();
}

QList<StudyWindow*> ResultsWindowRegistry::studies() const {
    return open<StudyWindow>();
}

ViewerWindow* ResultsWindowRegistry::show(const QByteArray& nativePath, QString* error) {
    const QByteArray key = FileKey(nativePath);
    ViewerWindow* window = windows_.value(key).data();
    if (window == nullptr) {
        window = OpenViewerWindow(nativePath, owner_, error);
        if (window == nullptr)
            return nullptr;
        windows_.insert(key, window);
        // Forgotten when closed, not when deleted later: a file opened again in between gets
        // a new window rather than the one on its way out.
        const QPointer<ViewerWindow> entry(window);
        const auto forget = [this, key, entry] {
            if (windows_.value(key) == entry)
                windows_.remove(key);
        };
        connect(window, &ViewerWindow::closed, this, forget);
        connect(window, &QObject::destroyed, this, forget);
        if (auto* results = qobject_cast<ResultsWindow*>(window)) {
            results->setUnits(units_);
            for (auto made = runNotes_.cbegin(); made != runNotes_.cend(); ++made)
                results->setRunNotes(made.key(), made.value());
            connect(results, &ResultsWindow::unitsChosen, this,
                    &ResultsWindowRegistry::unitsChosen);
        }
        window->setOpener([this](const QByteArray& path) { showOrReport(path); },
                          [this] { return recent_ ? recent_() : QList<QByteArray>{}; });
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    emit shown(window->nativePath());
    return window;
}

void ResultsWindowRegistry::setRunNotes(const QByteArray& nativePath, const RunNotes& notes) {
    const QByteArray key = FileKey(nativePath);
    RunNotesOfFile made;
    try {
        made = {ResultDigest(ReadResultBytes(nativePath.toStdString())), notes};
    } catch (const ResultReadError&) {
        runNotes_.remove(key); // nothing to mark: the file is gone already
        return;
    }
    runNotes_.insert(key, made);
    for (ResultsWindow* window : windows())
        window->setRunNotes(key, made);
}

void ResultsWindowRegistry::setUnitsMemory(std::function<DerivedUnits()> load,
                                           std::function<void(DerivedUnits)> save) {
    saveUnits_ = std::move(save);
    unitsChosen(load ? load() : DerivedUnits{});
}

void ResultsWindowRegistry::unitsChosen(DerivedUnits units) {
    units_ = units;
    if (saveUnits_)
        saveUnits_(units);
    for (ResultsWindow* window : windows())
        if (window->units() != units)
            window->setUnits(units);
}

void ResultsWindowRegistry::showOrReport(const QByteArray& nativePath) {
    QString reason;
    if (show(nativePath, &reason) == nullptr)
        emit failed(nativePath, reason);
}

} // namespace quorvane
