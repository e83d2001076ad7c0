#include "app/viewer/ResultsWindow.h"

#include "app/viewer/CaptionedBox.h"
#include "app/viewer/ChartElements.h"
#include "app/viewer/ChartGrid.h"
#include "app/viewer/ResultChartView.h"
#include "app/viewer/ResultCsv.h"
#include "app/viewer/ResultFileWatch.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/ResultSummary.h"
#include "app/viewer/SummaryTable.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

// The scales offered for PNG export; the default is the first.
constexpr qreal kPngScales[] = {ResultsWindow::kDefaultPngScale, 1.0, 3.0, 4.0};

ResultContents Read(const QByteArray& nativePath) {
    return ReadResultFile(nativePath.toStdString());
}

} // namespace

ResultsWindow* ResultsWindow::open(const QString& path, QWidget* parent, QString* error) {
    return openNative(QFile::encodeName(path), parent, error);
}

ResultsWindow* ResultsWindow::openNative(const QByteArray& nativePath, QWidget* parent,
                                         QString* error) {
    const QByteArray absolute = AbsoluteNativePath(nativePath);
    try {
        ResultContents contents = Read(absolute);
        return new ResultsWindow(absolute, std::move(contents), parent);
    } catch (const ResultReadError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return nullptr;
    }
}

ResultsWindow::ResultsWindow(const QByteArray& nativePath, ResultContents contents, QWidget* parent)
    : QMainWindow(parent), nativePath_(nativePath), contents_(std::move(contents)),
      readAt_(QDateTime::currentDateTime()) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("resultsWindow"));
    const QByteArray name = nativePath_.mid(nativePath_.lastIndexOf('/') + 1);
    setWindowTitle(tr("%1 - Results").arg(DisplayName(name)));
    setWindowFilePath(DisplayName(nativePath_));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    noteLabel_ = new QLabel(central);
    noteLabel_->setObjectName(QStringLiteral("note"));
    noteLabel_->setWordWrap(true);
    noteLabel_->setFrameShape(QFrame::StyledPanel);
    noteLabel_->setMargin(6);
    noteLabel_->setBackgroundRole(QPalette::ToolTipBase);
    noteLabel_->setForegroundRole(QPalette::ToolTipText);
    noteLabel_->setAutoFillBackground(true);
    noteLabel_->hide();
    layout->addWidget(noteLabel_);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setChildrenCollapsible(false);
    auto* side = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // What the run gives, first and large: it must never be the part scrolled out of reach.
    headline_ = new QLabel(side);
    headline_->setObjectName(QStringLiteral("headline"));
    headline_->setWordWrap(true);
    headline_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont headlineFont = headline_->font();
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.25);
    headline_->setFont(headlineFont);
    sideLayout->addWidget(headline_);
    summary_ = new SummaryTable(side);
    sideLayout->addWidget(summary_, 1);
    auto* path = new QLabel(EscapedName(nativePath_), side);
    path->setObjectName(QStringLiteral("path"));
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sideLayout->addWidget(path);
    side->setMinimumWidth(fontMetrics().averageCharWidth() * 30);

    grid_ = new ChartGrid(splitter);
    connect(grid_, &ChartGrid::pointHovered, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    splitter->addWidget(side);
    splitter->addWidget(grid_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
    statusBar()->setSizeGripEnabled(true);

    buildMenus();
    showContents();

    watch_ = new ResultFileWatch(nativePath_, this);
    connect(watch_, &ResultFileWatch::changed, this, &ResultsWindow::fileChanged);

    // Large enough to read two charts side by side, never larger than the screen (smaller
    // screens scroll the charts and keep the summary in view), and a little lower than it, so
    // that the next window, placed a step down and to the right, still shows its bottom edge.
    QSize size(1320, 900);
    if (const QScreen* screen = this->screen()) {
        const QSize available = screen->availableGeometry().size();
        size = size.boundedTo(QSize(available.width() * 96 / 100, available.height() * 88 / 100));
    }
    resize(size);
    // The summary as wide as its longest line, up to two fifths of the window; the charts
    // take the rest.
    const int sideWidth =
        std::clamp(summary_->wholeWidth(), side->minimumWidth(), size.width() * 2 / 5);
    splitter->setSizes({sideWidth, size.width() - sideWidth});
}

void ResultsWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* openAction = file->addAction(tr("&Open..."), this, &ResultsWindow::askAndOpen);
    openAction->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &ResultsWindow::fillRecentMenu);
    file->addSeparator();

    QMenu* png = file->addMenu(tr("Export &PNG"));
    for (qreal scale : kPngScales) {
        QAction* action = png->addAction(tr("At %1 times the screen size...").arg(scale), this,
                                         [this, scale] { askAndExportPng(scale); });
        if (scale == kDefaultPngScale)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    }
    file->addAction(tr("Export &SVG..."), this, &ResultsWindow::askAndExportSvg);
    QAction* stations = file->addAction(tr("Export Station &Table as CSV..."), this,
                                        [this] { askAndExportCsv(true); });
    QAction* outlet = file->addAction(tr("Export &Outlet Profile as CSV..."), this,
                                      [this] { askAndExportCsv(false); });
    file->addSeparator();
    QAction* reloadAction = file->addAction(tr("Re&load"), this, &ResultsWindow::reload);
    reloadAction->setShortcut(QKeySequence::Refresh);
    QAction* closeAction = file->addAction(tr("&Close"), this, &QWidget::close);
    closeAction->setShortcut(QKeySequence::Close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* copy = edit->addAction(tr("&Copy Summary"), this, [this] { summary_->copy(true); });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* reset = view->addAction(tr("&Reset Zoom"), this, &ResultsWindow::resetZoom);
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    // The commands used most, in reach without the menus.
    QToolBar* tools = addToolBar(tr("Results"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(copy);
    auto* pngButton = new QToolButton(tools);
    pngButton->setText(tr("Export PNG"));
    pngButton->setMenu(png);
    pngButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(pngButton, &QToolButton::clicked, this, [this] { askAndExportPng(kDefaultPngScale); });
    tools->addWidget(pngButton);
    auto* csvButton = new QToolButton(tools);
    csvButton->setText(tr("Export CSV"));
    auto* csvMenu = new QMenu(csvButton);
    csvMenu->addAction(stations);
    csvMenu->addAction(outlet);
    csvButton->setMenu(csvMenu);
    csvButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(csvButton);
    tools->addAction(reset);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

QString ResultsWindow::filePath() const {
    return DisplayName(nativePath_);
}

QChart* ResultsWindow::chart(Plot plot) const {
    const auto k = static_cast<std::size_t>(plot);
    return k < charts_.size() ? charts_[k] : nullptr;
}

void ResultsWindow::showContents() {
    headline_->setText(tr("Flow-averaged outlet temperature<br><b>%1&nbsp;%2</b>")
                           .arg(AverageTemperatureText(contents_), DegreesCelsius()));
    summary_->setRows(SummaryRows(contents_));
    buildCharts();
}

void ResultsWindow::buildCharts() {
    grid_->clearCharts();
    charts_.clear();
    const ResultCharts builder(contents_, ChartLookFor(palette()));
    for (int i = 0; i < kResultPlotCount; ++i) {
        QChart* chart = builder.build(static_cast<ResultPlot>(i));
        grid_->addChart(chart);
        charts_.push_back(chart);
    }
    grid_->arrangeFor(grid_->viewport()->width());
}

void ResultsWindow::setNote(const QString& note) {
    note_ = note;
    noteLabel_->setText(note);
    noteLabel_->setVisible(!note.isEmpty());
}

bool ResultsWindow::reload() {
    // Whatever happens to the file from here on is news.
    if (watch_ != nullptr)
        watch_->markSeen();
    try {
        contents_ = Read(nativePath_);
    } catch (const ResultReadError& e) {
        setNote(tr("The file cannot be read as it is now: %1 Shown are the results read at "
                   "%2; they are shown again as soon as the file is whole.")
                    .arg(QString::fromStdString(e.what()),
                         QLocale().toString(readAt_.time(), QLocale::LongFormat)));
        return false;
    }
    readAt_ = QDateTime::currentDateTime();
    setNote(QString());
    showContents();
    emit reloaded();
    return true;
}

void ResultsWindow::fileChanged() {
    reload();
}

void ResultsWindow::resetZoom() {
    for (ResultChartView* view : grid_->views())
        view->resetZoom();
}

void ResultsWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A theme switched between light and dark: the charts take the new theme's colours.
    if (event->type() == QEvent::PaletteChange && !charts_.empty() &&
        ChartLookFor(palette()).dark != (charts_.front()->theme() == QChart::ChartThemeDark))
        buildCharts();
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void ResultsWindow::ensureLaidOut() {
    if (isVisible())
        return;
    // A window never shown has its size but not its layout; showing it off the screen lays
    // it out exactly as on the screen.
    const bool offScreen = testAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_DontShowOnScreen, true);
    show();
    grid_->arrangeFor(grid_->viewport()->width());
    if (QLayout* l = grid_->canvas()->layout())
        l->activate();
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, offScreen);
}

bool ResultsWindow::exportPng(const QString& path, QString* error, qreal scale) {
    ensureLaidOut();
    QWidget* canvas = grid_->canvas();
    QImage image(canvas->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(canvas->palette().color(QPalette::Window));
    QPainter painter(&image);
    canvas->render(&painter);
    painter.end();
    if (image.isNull() || !image.save(path, "PNG")) {
        if (error)
            *error = tr("The image could not be written to %1.").arg(path);
        return false;
    }
    return true;
}

bool ResultsWindow::exportSvg(const QString& path, QString* error) {
    ensureLaidOut();
    QWidget* canvas = grid_->canvas();
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(canvas->size());
    generator.setViewBox(QRect(QPoint(0, 0), canvas->size()));
    generator.setTitle(windowTitle());
    generator.setDescription(tr("Charts of the result file %1").arg(filePath()));
    QPainter painter;
    if (!painter.begin(&generator)) {
        if (error)
            *error = tr("The drawing could not be written to %1.").arg(path);
        return false;
    }
    canvas->render(&painter);
    painter.end();
    if (QFileInfo(path).size() <= 0) {
        if (error)
            *error = tr("The drawing could not be written to %1.").arg(path);
        return false;
    }
    return true;
}

bool ResultsWindow::writeText(const QString& path, const std::string& text, QString* error) {
    // Written aside and renamed into place: a failed export leaves an earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        if (error)
            *error = tr("The table could not be written to %1: %2.").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool ResultsWindow::exportStationCsv(const QString& path, QString* error) {
    return writeText(path, StationTableCsv(contents_), error);
}

bool ResultsWindow::exportOutletCsv(const QString& path, QString* error) {
    return writeText(path, OutletProfileCsv(contents_), error);
}

QString ResultsWindow::askTarget(const QString& suffix, const QString& filter,
                                 const QString& tail) {
    const QFileInfo source(filePath());
    const QString suggestion =
        source.absoluteDir().filePath(source.completeBaseName() + tail + QLatin1Char('.') + suffix);
    return QFileDialog::getSaveFileName(this, tr("Export"), suggestion, filter);
}

void ResultsWindow::askAndExportPng(qreal scale) {
    const QString target = askTarget(QStringLiteral("png"), tr("PNG image (*.png)"));
    QString error;
    if (!target.isEmpty() && !exportPng(target, &error, scale))
        warn(error);
}

void ResultsWindow::askAndExportSvg() {
    const QString target = askTarget(QStringLiteral("svg"), tr("SVG drawing (*.svg)"));
    QString error;
    if (!target.isEmpty() && !exportSvg(target, &error))
        warn(error);
}

void ResultsWindow::askAndExportCsv(bool stations) {
    const QString target =
        askTarget(QStringLiteral("csv"), tr("CSV table (*.csv)"),
                  stations ? QStringLiteral("_stations") : QStringLiteral("_outlet"));
    QString error;
    if (target.isEmpty())
        return;
    if (!(stations ? exportStationCsv(target, &error) : exportOutletCsv(target, &error)))
        warn(error);
}

void ResultsWindow::setOpener(Opener opener, RecentFiles recent) {
    opener_ = std::move(opener);
    recent_ = std::move(recent);
}

void ResultsWindow::askAndOpen() {
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Open result file"),
                                                        QFileInfo(filePath()).absolutePath(),
                                                        tr("Result files (*.txt);;All files (*)"));
    if (chosen.isEmpty())
        return;
    if (opener_) {
        opener_(QFile::encodeName(chosen));
        return;
    }
    QString error;
    if (ResultsWindow* window = open(chosen, parentWidget(), &error))
        window->show();
    else
        warn(error);
}

void ResultsWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QList<QByteArray> files = recent_ ? recent_() : QList<QByteArray>{};
    for (const QByteArray& file : files) {
        recentMenu_->addAction(EscapedName(file), this, [this, file] {
            if (opener_)
                opener_(file);
        });
    }
    if (files.isEmpty())
        recentMenu_->addAction(tr("(none)"))->setEnabled(false);
}

void ResultsWindow::warn(const QString& text) {
    ShowCaptionedBox(this, QMessageBox::Warning, text);
}

} // namespace quorvane
