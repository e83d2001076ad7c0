// The scene of the manual's picture and of the screenshots taken under a virtual display: the
// main window after a run with its results window beside it, in the desktop's light palette or
// a dark one, until the given time has passed. Not part of the tests that ctest runs:
//
//     quorvane_screenshot_scene light|dark FOLDER SECONDS
//
// The run writes FOLDER/result.txt; its finish dialog is not shown, so that nothing waits.

#include "app/FormLook.h"
#include "app/Main_S.h"
#include "app/Presenter.h"
#include "app/SessionMemory.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultsWindow.h"
#include "app/viewer/ResultsWindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QPalette DarkDesktop() {
    QPalette dark;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Link, QColor(80, 160, 240));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return dark;
}

// Shows nothing: the scene is of the windows after the run.
class QuietPresenter : public Presenter {
public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    void showError(const QString& text) override { showMessage(text); }
    void showFinished() override {}
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: quorvane_screenshot_scene light|dark FOLDER SECONDS\n", stderr);
        return 2;
    }
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    if (QByteArray(argv[1]) == "dark")
        QApplication::setPalette(DarkDesktop());
    InstallFontSubstitutions();
    QApplication::setWindowIcon(ApplicationIcon());

    QDir::setCurrent(QFile::decodeName(argv[2]));
    const QByteArray result = quorvane::AbsoluteNativePath(QByteArrayLiteral("result.txt"));
    SessionMemory memory(QDir::temp().filePath(QStringLiteral("quorvane-scene.conf")));
    QuietPresenter presenter;
    TForm1 form(presenter);
    form.setSessionMemory(&memory);
    form.show();
    form.RunCalculation();
    form.openResultFile(result);
    // Placed once the window manager has framed them: the form on the left, its results
    // filling the rest of the screen.
    QTimer::singleShot(1000, &form, [&form, result] {
        const QRect screen = form.screen()->availableGeometry();
        form.move(screen.topLeft());
        if (quorvane::ResultsWindow* window = form.resultsWindows().find(result)) {
            const int left = form.frameGeometry().right() + 1;
            const int frame = window->frameGeometry().height() - window->height();
            window->move(left, screen.top());
            window->resize(screen.right() - left -
                               (window->frameGeometry().width() - window->width()),
                           screen.height() - frame);
        }
    });
    QTimer::singleShot(std::atoi(argv[3]) * 1000, &application, &QApplication::quit);
    return QApplication::exec();
}
