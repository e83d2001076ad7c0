#include "app/viewer/OpenStudy.h"

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "app/viewer/StudyWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace quorvane {

void AskAndOpenStudy(QWidget* parent, ResultsWindowRegistry& windows) {
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("OpenStudy", "Open study"), QDir::currentPath(),
        QCoreApplication::translate("OpenStudy", "Study summaries (*.csv);;All files (*)"));
    if (chosen.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(chosen);
    // A file that is neither is told in a study's terms: a study was asked for.
    if (!LooksLikeStudyFile(path) && !LooksLikeResultFile(path)) {
        QString reason;
        if (StudyWindow* window = StudyWindow::openNative(path, nullptr, &reason)) {
            delete window; // not reached: a study's summary is told by its first line
            windows.showOrReport(path);
            return;
        }
        emit windows.failed(path, reason);
        return;
    }
    windows.showOrReport(path);
}

} // namespace quorvane
