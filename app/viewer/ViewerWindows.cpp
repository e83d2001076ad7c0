#include "app/viewer/ViewerWindows.h"

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/StudyWindow.h"

namespace quorvane {

ViewerWindow* OpenViewerWindow(const QByteArray& nativePath, QWidget* parent, QString* error) {
    if (LooksLikeStudyFile(nativePath))
        return StudyWindow::openNative(nativePath, parent, error);
    return ResultsWindow::openNative(nativePath, parent, error);
}

} // namespace quorvane
