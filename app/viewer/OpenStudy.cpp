#include "app/viewer/OpenStudy.h"

#include "app/viewer/ResultsWindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace quorvane {

void AskAndOpenStudy(QWidget* parent, ResultsWindowRegistry& windows) {
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("OpenStudy", "Open study"), QDir::currentPath(),
        QCoreApplication::translate("OpenStudy", "Study summaries (*.csv);;All files (*)"));
    if (!chosen.isEmpty())
        windows.showOrReport(QFile::encodeName(chosen));
}

} // namespace quorvane
