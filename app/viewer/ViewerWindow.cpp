#include "app/viewer/ViewerWindow.h"

#include "app/viewer/ResultFiles.h"
#include "app/viewer/ViewerWindows.h"
#include "charts/ChartExport.h"
#include "widgets/CaptionedBox.h"
#include "widgets/ScreenSize.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The scales offered for PNG export; the default is the first.
constexpr qreal kPngScales[] = {ViewerWindow::kDefaultPngScale, 1.0, 3.0, 4.0};

} // namespace

ViewerWindow::ViewerWindow(const QByteArray& nativePath, const QString& kind, QWidget* parent)
    : QMainWindow(parent), nativePath_(nativePath) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    const QByteArray name = nativePath_.mid(nativePath_.lastIndexOf('/') + 1);
    setWindowTitle(tr("%1 - %2").arg(DisplayName(name), kind));
    setWindowFilePath(DisplayName(nativePath_));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

ViewerWindow::Frame ViewerWindow::buildFrame() {
    Frame frame;
    frame.central = new QWidget(this);
    frame.centralLayout = new QVBoxLayout(frame.central);
    frame.centralLayout->setContentsMargins(4, 4, 4, 0);
    frame.note = new QLabel(frame.central);
    frame.note->setObjectName(QStringLiteral("note"));
    frame.note->setWordWrap(true);
    frame.note->setFrameShape(QFrame::StyledPanel);
    frame.note->setMargin(6);
    frame.note->setBackgroundRole(QPalette::ToolTipBase);
    frame.note->setForegroundRole(QPalette::ToolTipText);
    frame.note->setAutoFillBackground(true);
    frame.note->hide();
    frame.centralLayout->addWidget(frame.note);

    frame.splitter = new QSplitter(Qt::Horizontal, frame.central);
    frame.splitter->setChildrenCollapsible(false);
    frame.side = new QWidget(frame.splitter);
    frame.sideLayout = new QVBoxLayout(frame.side);
    frame.sideLayout->setContentsMargins(0, 0, 0, 0);
    // What the file gives, first and large: it must never be the part scrolled out of reach.
    frame.headline = new QLabel(frame.side);
    frame.headline->setObjectName(QStringLiteral("headline"));
    frame.headline->setWordWrap(true);
    frame.headline->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont headlineFont = frame.headline->font();
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.25);
    frame.headline->setFont(headlineFont);
    frame.sideLayout->addWidget(frame.headline);
    return frame;
}

void ViewerWindow::finishFrame(const Frame& frame, QWidget* charts) {
    auto* path = new QLabel(EscapedName(nativePath_), frame.side);
    path->setObjectName(QStringLiteral("path"));
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    frame.sideLayout->addWidget(path);
    frame.side->setMinimumWidth(fontMetrics().averageCharWidth() * 30);

    frame.splitter->addWidget(frame.side);
    frame.splitter->addWidget(charts);
    frame.splitter->setStretchFactor(0, 0);
    frame.splitter->setStretchFactor(1, 1);
    frame.centralLayout->addWidget(frame.splitter, 1);
    setCentralWidget(frame.central);
    statusBar()->setSizeGripEnabled(true);
}

void ViewerWindow::showHovered(const QString& text) {
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

QSize ViewerWindow::sizeOnScreen(QSize wanted) const {
    return BoundedByScreen(this, wanted);
}

QString ViewerWindow::filePath() const {
    return DisplayName(nativePath_);
}

void ViewerWindow::setOpener(Opener opener, RecentFiles recent) {
    opener_ = std::move(opener);
    recent_ = std::move(recent);
}

void ViewerWindow::addOpenActions(QMenu* file) {
    QAction* openAction = file->addAction(tr("&Open..."), this, &ViewerWindow::askAndOpen);
    openAction->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &ViewerWindow::fillRecentMenu);
}

void ViewerWindow::askAndOpen() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Open result file or study"), QFileInfo(filePath()).absolutePath(),
        tr("Result files and study summaries (*.txt *.csv);;All files (*)"));
    if (!chosen.isEmpty())
        showFile(QFile::encodeName(chosen));
}

void ViewerWindow::showFile(const QByteArray& nativePath) {
    if (opener_) {
        opener_(nativePath);
        return;
    }
    QString error;
    if (ViewerWindow* window = OpenViewerWindow(nativePath, parentWidget(), &error))
        window->show();
    else
        warn(error);
}

QMenu* ViewerWindow::addExportActions(QMenu* file) {
    QMenu* png = file->addMenu(tr("Export &PNG"));
    for (qreal scale : kPngScales) {
        QAction* action = png->addAction(tr("At %1 times the screen size...").arg(scale), this,
                                         [this, scale] { askAndExportPng(scale); });
        if (scale == kDefaultPngScale)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    }
    file->addAction(tr("Export &SVG..."), this, &ViewerWindow::askAndExportSvg);
    return png;
}

QToolButton* ViewerWindow::newPngButton(QMenu* scales, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(tr("Export PNG"));
    button->setMenu(scales);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, this, [this] { askAndExportPng(kDefaultPngScale); });
    return button;
}

bool ViewerWindow::exportPng(const QString& path, QString* error, qreal scale) {
    ensureLaidOut();
    return WritePng(exportCanvas(), path, scale, error);
}

bool ViewerWindow::exportSvg(const QString& path, QString* error) {
    ensureLaidOut();
    return WriteSvg(exportCanvas(), path, windowTitle(), exportDescription(), error);
}

void ViewerWindow::askAndExportPng(qreal scale) {
    const QString target = askTarget(QStringLiteral("png"), tr("PNG image (*.png)"));
    QString error;
    if (!target.isEmpty() && !exportPng(target, &error, scale))
        warn(error);
}

void ViewerWindow::askAndExportSvg() {
    const QString target = askTarget(QStringLiteral("svg"), tr("SVG drawing (*.svg)"));
    QString error;
    if (!target.isEmpty() && !exportSvg(target, &error))
        warn(error);
}

void ViewerWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QList<QByteArray> files = recent_ ? recent_() : QList<QByteArray>{};
    for (const QByteArray& file : files)
        recentMenu_->addAction(EscapedName(file), this, [this, file] { showFile(file); });
    if (files.isEmpty())
        recentMenu_->addAction(tr("(none)"))->setEnabled(false);
}

QString ViewerWindow::askTarget(const QString& suffix, const QString& filter, const QString& tail) {
    const QFileInfo source(filePath());
    const QString suggestion =
        source.absoluteDir().filePath(source.completeBaseName() + tail + QLatin1Char('.') + suffix);
    return QFileDialog::getSaveFileName(this, tr("Export"), suggestion, filter);
}

void ViewerWindow::warn(const QString& text) {
    ShowCaptionedBox(this, QMessageBox::Warning, text);
}

void ViewerWindow::ensureLaidOut() {
    if (isVisible())
        return;
    // A window never shown has its size but not its layout; showing it off the screen lays
    // it out exactly as on the screen.
    const bool offScreen = testAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_DontShowOnScreen, true);
    show();
    arrangeForExport();
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, offScreen);
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace quorvane
