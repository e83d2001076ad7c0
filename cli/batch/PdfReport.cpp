#include "cli/batch/PdfReport.h"

#include "charts/ReportWriter.h"
#include "charts/ResultReport.h"
#include "charts/RunNotesMessage.h"
#include "cli/batch/StudyReport.h"
#include "core/DerivedUnits.h"
#include "core/ResultReader.h"
#include "core/base/WholeFile.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace quorvane::batch {

namespace {

// Qt's own warnings (a runtime folder it defaults) are for developers: the tool says what
// concerns its user itself.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "quorvane-batch: %s\n", qPrintable(message));
}

// The application the charts need, on the offscreen platform whatever the environment says:
// a report needs no display.
std::unique_ptr<QApplication> StartQt() {
    if (QCoreApplication::instance() != nullptr)
        return nullptr;
    static int argc = 3;
    static char name[] = "quorvane-batch";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    qInstallMessageHandler(KeepQtQuiet);
    return std::make_unique<QApplication>(argc, argv);
}

std::string WritePdfReport(const std::string& reportFile, DerivedUnits units,
                           const CaseReport& run) {
    ResultContents contents;
    try {
        contents = ParseResultFile(ReadResultBytes(run.output));
    } catch (const ResultReadError& error) {
        return "its result file " + run.output + " cannot be read back: " + error.what();
    }
    const std::unique_ptr<QApplication> qt = StartQt();
    // The case's own run: its derived results are exact, with no run made again.
    RunReproduction own;
    own.exact = true;
    own.results = run.results;
    own.notes = run.notes;
    const QString title = QFile::decodeName(
        QByteArray::fromStdString(std::filesystem::path(run.output).filename().string()));
    const ResultReport report(title, contents, own, units, RunNotesMessage(run.notes));
    // Written through the name's own bytes, valid in the locale's encoding or not.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (WriteReport(&buffer, QFile::decodeName(QByteArray::fromStdString(reportFile)),
                    report.content(), &error) == 0)
        return error.toStdString();
    buffer.close();
    try {
        WriteWholeFile(reportFile, std::string_view(pdf.constData(), std::size_t(pdf.size())));
    } catch (const WholeFileError& failed) {
        return failed.what();
    }
    return {};
}

} // namespace

} // namespace quorvane::batch

void quorvane_batch_write_pdf_report(const std::string* reportFile, const std::string* unitsKey,
                                     const quorvane::batch::CaseReport* run, std::string* failure) {
    try {
        *failure =
            quorvane::batch::WritePdfReport(*reportFile, quorvane::UnitsFromKey(*unitsKey), *run);
    } catch (const std::exception& error) {
        *failure = error.what();
    }
}
