#include "app/HelpWindow.h"

#include "generated/Version.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>

namespace quorvane {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("HelpWindow", text);
}

// The libraries linked into the programs and the licences they are used under, as their
// Debian packages state them.
struct Library {
    const char* name;
    const char* use;
    const char* licence;
};
constexpr Library kLibraries[] = {
    {"Qt 6 (Core, Gui, Widgets, Concurrent, Svg)", "the windows", "LGPL-3.0 or GPL-2.0"},
    {"Qt Charts", "the charts", "GPL-3.0"},
    {"Ceres Solver", "fitting materials", "BSD-3-Clause"},
    {"Eigen", "fitting materials (through Ceres)", "MPL-2.0"},
    {"glog", "the fitting solver's log", "BSD-3-Clause"},
    {"Boost.Math", "the goal seek's root bracketing", "BSL-1.0"},
    {"toml++", "material and case files", "MIT"},
};

} // namespace

QUrl HelpWindow::contentsPage() {
    return QUrl(QStringLiteral("qrc:/docs/README.md"));
}

QUrl HelpWindow::windowPage() {
    return QUrl(QStringLiteral("qrc:/docs/window.md"));
}

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowFlag(Qt::Window);
    setWindowTitle(Tr("Quorvane manual"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("manual"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({QStringLiteral(":/docs")});
    setCentralWidget(browser_);

    auto* bar = addToolBar(Tr("Pages"));
    bar->setObjectName(QStringLiteral("pages"));
    bar->setMovable(false);
    QAction* back = bar->addAction(Tr("Back"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    QAction* forward = bar->addAction(Tr("Forward"), browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    bar->addAction(Tr("Contents"), this, [this] { showPage(contentsPage()); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? Tr("Quorvane manual")
                                       : Tr("%1 \u2014 Quorvane manual").arg(title));
    });

    // Wide enough for the manual's lines, never larger than the screen.
    QSize size(860, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    browser_->setSource(contentsPage(), QTextDocument::MarkdownResource);
}

void HelpWindow::showPage(const QUrl& page) {
    browser_->setSource(page, QTextDocument::MarkdownResource);
    show();
    raise();
    activateWindow();
}

QString AboutText(const QStringList& materialFolders) {
    QString text = QStringLiteral("<h3>%1 %2</h3>")
                       .arg(QString::fromUtf8(kProgramName.data(), qsizetype(kProgramName.size())),
                            QString::fromUtf8(kVersion.data(), qsizetype(kVersion.size())));
    text += Tr("<p>Non-isothermal flow of a shear-thinning melt down a vertical slit.</p>");
    text += Tr("<p><b>Libraries used</b></p><table>");
    for (const Library& library : kLibraries)
        text += QStringLiteral("<tr><td>%1</td><td>&nbsp;%2&nbsp;</td><td>%3</td></tr>")
                    .arg(QString::fromLatin1(library.name), Tr(library.use),
                         QString::fromLatin1(library.licence));
    text += QStringLiteral("</table>");
    text += Tr("<p><b>Material library</b>, searched in this order:</p><ol>");
    for (const QString& folder : materialFolders)
        text += QStringLiteral("<li>%1</li>").arg(folder.toHtmlEscaped());
    text += QStringLiteral("</ol>");
    return text;
}

} // namespace quorvane
