#include "app/viewer/OpenStudy.h"

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "core/StudySummary.h"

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
        try {
            StudySummary::Read(path.toStdString());
        } catch (const StudyReadError& error) {
            emit windows.failed(path, QString::fromStdString(error.what()));
            return;
        }
    }
    windows.showOrReport(path);
}

} // namespace quorvane
