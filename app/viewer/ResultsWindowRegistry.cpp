#include "app/viewer/ResultsWindowRegistry.h"

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"

namespace quorvane {

ResultsWindowRegistry::ResultsWindowRegistry(QWidget* owner) : QObject(owner), owner_(owner) {}

ResultsWindow* ResultsWindowRegistry::find(const QByteArray& nativePath) const {
    const auto it = windows_.constFind(FileKey(nativePath));
    return it == windows_.constEnd() ? nullptr : it->data();
}

QList<ResultsWindow*> ResultsWindowRegistry::windows() const {
    QList<ResultsWindow*> open;
    for (const QPointer<ResultsWindow>& window : windows_) {
        if (window)
            open.append(window.data());
    }
    return open;
}

ResultsWindow* ResultsWindowRegistry::show(const QByteArray& nativePath, QString* error) {
    const QByteArray key = FileKey(nativePath);
    ResultsWindow* window = find(nativePath);
    if (window == nullptr) {
        window = ResultsWindow::openNative(nativePath, owner_, error);
        if (window == nullptr)
            return nullptr;
        windows_.insert(key, window);
        // Forgotten when closed, not when deleted later: a file opened again in between gets
        // a new window rather than the one on its way out.
        const QPointer<ResultsWindow> entry(window);
        const auto forget = [this, key, entry] {
            if (windows_.value(key) == entry)
                windows_.remove(key);
        };
        connect(window, &ResultsWindow::closed, this, forget);
        connect(window, &QObject::destroyed, this, forget);
        window->setOpener(
            [this](const QByteArray& path) {
                QString reason;
                if (show(path, &reason) == nullptr)
                    emit failed(path, reason);
            },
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

} // namespace quorvane
