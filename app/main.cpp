// The desktop program: the main window and the finish dialog, a window for each file named on
// the command line (a result file's results, a study summary's chart), and the message loop
// until the main window is closed. Help and version are answered before anything needs a
// display.

#include "app/F_Form.h"
#include "app/FormLook.h"
#include "app/Main_S.h"
#include "app/Presenter.h"
#include "app/SessionMemory.h"
#include "app/StartArguments.h"
#include "app/viewer/ResultFiles.h"
#include "widgets/CaptionedBox.h"

#include "generated/Version.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <glog/logging.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ArgumentsAfterProgram(int argc, char* argv[]) {
    return {argv + std::min(argc, 1), argv + argc};
}

} // namespace

int main(int argc, char* argv[]) {
    // Before the application object: it would need a display.
    const StartRequest asked = ReadStartArguments(ArgumentsAfterProgram(argc, argv));
    if (asked.action == StartRequest::Action::Help) {
        std::fputs(StartHelpText().c_str(), stdout);
        return 0;
    }
    if (asked.action == StartRequest::Action::Version) {
        std::printf("%s\n", quorvane::VersionLine("quorvane").c_str());
        return 0;
    }

    // The fitting solver's own log would only repeat on the terminal what the fit dialog says.
    FLAGS_minloglevel = google::GLOG_FATAL;

    // Takes its own options (-platform, -style, ...) out of argv; the rest are ours.
    QApplication application(argc, argv);
    const StartRequest request = ReadStartArguments(ArgumentsAfterProgram(argc, argv));
    if (request.action == StartRequest::Action::Error) {
        std::fprintf(stderr, "quorvane: %s\nTry 'quorvane --help' for more information.\n",
                     request.error.c_str());
        return 2;
    }
    QApplication::setApplicationVersion(
        QString::fromUtf8(quorvane::kVersion.data(), qsizetype(quorvane::kVersion.size())));
    // Ties the windows to the desktop entry, for the task bar's icon and grouping.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane"));
    // The windows are laid out to the pixel; one style everywhere keeps them that way.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    InstallFontSubstitutions();
    QApplication::setWindowIcon(ApplicationIcon());

    // File names are taken as given, relative to where the program was started.
    std::vector<QByteArray> files;
    for (const std::string& file : request.files)
        files.push_back(quorvane::AbsoluteNativePath(QByteArray::fromStdString(file)));

    SessionMemory memory;
    QDir::setCurrent(StartDirectory(QDir::currentPath(), QDir::homePath(), memory.lastDirectory()));

    DialogPresenter presenter(quorvane::ApplicationTitle());
    TForm1 Form1(presenter);
    Form1.setSessionMemory(&memory);
    TFinishForm FinishForm;
    presenter.setFinishForm(&FinishForm);

    Form1.show();
    // Each file's window is chosen by what the file holds: results, or a study's chart.
    for (const QByteArray& file : files)
        Form1.openResultFile(file);
    return QApplication::exec();
}
