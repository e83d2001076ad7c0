#include "app/viewer/ResultsWindow.h"

#include "app/viewer/FollowedResult.h"
#include "app/viewer/GridCheckDialog.h"
#include "app/viewer/OverlayCharts.h"
#include "app/viewer/ResultCsv.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/SummaryTable.h"
#include "charts/ChartElements.h"
#include "charts/ChartGrid.h"
#include "charts/DerivedSummary.h"
#include "charts/ResultChartView.h"
#include "charts/ResultSummary.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

// The local files among dropped URLs, in the file system's bytes.
QList<QByteArray> DroppedFiles(const QMimeData* mime) {
    QList<QByteArray> files;
    if (mime == nullptr || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.append(QFile::encodeName(url.toLocalFile()));
    return files;
}

// A small square of `colour`, the file's mark in the list of files.
QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

ResultsWindow* ResultsWindow::open(const QString& path, QWidget* parent, QString* error) {
    return openNative(QFile::encodeName(path), parent, error);
}

ResultsWindow* ResultsWindow::openNative(const QByteArray& nativePath, QWidget* parent,
                                         QString* error) {
    FollowedResult* file = FollowedResult::read(AbsoluteNativePath(nativePath), nullptr, error);
    return file == nullptr ? nullptr : new ResultsWindow(file, parent);
}

ResultsWindow::ResultsWindow(FollowedResult* file, QWidget* parent)
    : ViewerWindow(file->nativePath(), tr("Results"), parent) {
    setObjectName(QStringLiteral("resultsWindow"));
    setAcceptDrops(true);

    const Frame frame = buildFrame();
    noteLabel_ = frame.note;
    headline_ = frame.headline;
    splitter_ = frame.splitter;
    QWidget* side = frame.side;
    QVBoxLayout* sideLayout = frame.sideLayout;

    // A run that warned: under the headline, where it cannot be missed.
    runWarning_ = new QLabel(side);
    runWarning_->setObjectName(QStringLiteral("runWarning"));
    runWarning_->setWordWrap(true);
    runWarning_->setTextFormat(Qt::PlainText);
    runWarning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont warningFont = runWarning_->font();
    warningFont.setBold(true);
    runWarning_->setFont(warningFont);
    runWarning_->hide();
    sideLayout->addWidget(runWarning_);

    // The files compared, each in its colour; shown once there are two.
    fileBox_ = new QWidget(side);
    auto* fileLayout = new QVBoxLayout(fileBox_);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileList_ = new QListWidget(fileBox_);
    fileList_->setObjectName(QStringLiteral("files"));
    fileList_->setMaximumHeight(fontMetrics().height() * 5);
    fileLayout->addWidget(fileList_);
    removeButton_ = new QPushButton(tr("&Remove File"), fileBox_);
    removeButton_->setObjectName(QStringLiteral("removeFile"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(removeButton_);
    fileLayout->addLayout(buttons);
    connect(removeButton_, &QPushButton::clicked, this, &ResultsWindow::removeChosenFile);
    connect(fileList_, &QListWidget::currentRowChanged, this,
            [this](int row) { removeButton_->setEnabled(row > 0); });
    fileBox_->hide();
    sideLayout->addWidget(fileBox_);

    summary_ = new SummaryTable(side);
    sideLayout->addWidget(summary_, 1);
    derivedNote_ = new QLabel(side);
    derivedNote_->setObjectName(QStringLiteral("derivedNote"));
    derivedNote_->setWordWrap(true);
    derivedNote_->hide();
    sideLayout->addWidget(derivedNote_);
    grid_ = new ChartGrid(splitter_);
    connect(grid_, &ChartGrid::pointHovered, this, &ResultsWindow::showHovered);
    finishFrame(frame, grid_);

    buildMenus();
    follow(file);
    showContents();

    // Large enough to read two charts side by side; smaller screens scroll the charts and keep
    // the summary in view.
    resize(sizeOnScreen(QSize(1320, 900)));
    fitSummary();
}

void ResultsWindow::fitSummary() {
    // The summary as wide as its longest line, up to two fifths of the window; the charts
    // take the rest.
    const int whole = width();
    keepSummaryNamesWhole();
    QWidget* side = splitter_->widget(0);
    const int least = side->minimumWidth();
    const int sideWidth = std::clamp(summary_->wholeWidth(), least, std::max(least, whole * 2 / 5));
    splitter_->setSizes({sideWidth, whole - sideWidth});
}

void ResultsWindow::keepSummaryNamesWhole() {
    // The side never narrower than the summary's names and a file's values beside them: a
    // narrower one would cut the names off, where the values are to scroll instead.
    splitter_->widget(0)->setMinimumWidth(
        std::max(fontMetrics().averageCharWidth() * 30, summary_->minimumWidth()));
}

void ResultsWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addOpenActions(file);
    QAction* add = file->addAction(tr("&Add File..."), this, &ResultsWindow::askAndAddFiles);
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    file->addSeparator();

    QMenu* png = addExportActions(file);
    QAction* stations = file->addAction(tr("Export Station &Table as CSV..."), this,
                                        [this] { askAndExportCsv(true); });
    QAction* outlet = file->addAction(tr("Export &Outlet Profile as CSV..."), this,
                                      [this] { askAndExportCsv(false); });
    file->addSeparator();
    QAction* reloadAction = file->addAction(tr("Re&load"), this, &ResultsWindow::reloadAll);
    reloadAction->setShortcut(QKeySequence::Refresh);
    QAction* closeAction = file->addAction(tr("&Close"), this, &QWidget::close);
    closeAction->setShortcut(QKeySequence::Close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* copy = edit->addAction(tr("&Copy Summary"), this, [this] { summary_->copy(true); });
    copy->setObjectName(QStringLiteral("copySummary"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* reset = view->addAction(tr("&Reset Zoom"), this, &ResultsWindow::resetZoom);
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    QMenu* toolsMenu = menuBar()->addMenu(tr("&Tools"));
    QAction* grid = toolsMenu->addAction(tr("Check the &grid..."), this, [this] { checkGrid(); });
    grid->setObjectName(QStringLiteral("checkGrid"));

    // The commands used most, in reach without the menus.
    QToolBar* tools = addToolBar(tr("Results"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(copy);
    tools->addWidget(newPngButton(png, tools));
    auto* csvButton = new QToolButton(tools);
    csvButton->setText(tr("Export CSV"));
    auto* csvMenu = new QMenu(csvButton);
    csvMenu->addAction(stations);
    csvMenu->addAction(outlet);
    csvButton->setMenu(csvMenu);
    csvButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(csvButton);
    tools->addAction(reset);
    tools->addAction(add);
    tools->addSeparator();
    tools->addAction(grid);

    // The units of the derived results: the program's, or SI with a choice of pressure unit.
    tools->addSeparator();
    auto* unitsLabel = new QLabel(tr("&Units "), tools);
    unitSystem_ = new QComboBox(tools);
    unitSystem_->setObjectName(QStringLiteral("units"));
    unitSystem_->addItems({tr("Program units"), tr("SI")});
    unitSystem_->setToolTip(tr("Program units: pressure in kgf/cm2, stress in gf/cm2, power in "
                               "cal/s, velocity in cm/s. SI: pressure in MPa or bar, stress in "
                               "Pa, power in W, velocity in m/s. Temperatures are in %1 in both.")
                                .arg(DegreesCelsius()));
    unitsLabel->setBuddy(unitSystem_);
    siPressure_ = new QComboBox(tools);
    siPressure_->setObjectName(QStringLiteral("siPressure"));
    siPressure_->addItems({tr("MPa"), tr("bar")});
    siPressure_->setToolTip(tr("The unit of pressure in SI"));
    siPressure_->setEnabled(false);
    tools->addWidget(unitsLabel);
    tools->addWidget(unitSystem_);
    tools->addWidget(siPressure_);
    const auto chosen = [this] {
        DerivedUnits units;
        units.system = unitSystem_->currentIndex() == 1 ? DerivedUnits::System::SI
                                                        : DerivedUnits::System::Program;
        units.siPressure = siPressure_->currentIndex() == 1 ? DerivedUnits::Pressure::Bar
                                                            : DerivedUnits::Pressure::MPa;
        if (units == units_)
            return;
        setUnits(units);
        emit unitsChosen(units);
    };
    connect(unitSystem_, &QComboBox::currentIndexChanged, this, chosen);
    connect(siPressure_, &QComboBox::currentIndexChanged, this, chosen);
}

void ResultsWindow::setUnits(DerivedUnits units) {
    units_ = units;
    const bool si = units.system == DerivedUnits::System::SI;
    {
        const QSignalBlocker blockSystem(unitSystem_);
        const QSignalBlocker blockPressure(siPressure_);
        unitSystem_->setCurrentIndex(si ? 1 : 0);
        siPressure_->setCurrentIndex(units.siPressure == DerivedUnits::Pressure::Bar ? 1 : 0);
    }
    siPressure_->setEnabled(si);
    showSummary();
    // The pressure chart's values and axis follow the choice.
    if (!charts_.empty())
        buildCharts();
}

GridCheckDialog* ResultsWindow::gridCheckMade() const {
    return gridCheck_;
}

bool ResultsWindow::derivingResults() const {
    return std::any_of(files_.begin(), files_.end(),
                       [](const FollowedResult* file) { return file->reproducing(); });
}

QString ResultsWindow::derivedNote() const {
    return derivedNote_->text();
}

GridCheckDialog* ResultsWindow::checkGrid() {
    if (gridCheck_ == nullptr)
        gridCheck_ = new GridCheckDialog(contents().inputs, fileNames().front(),
                                         contents().decimalSeparator, this);
    gridCheck_->show();
    gridCheck_->raise();
    gridCheck_->activateWindow();
    return gridCheck_;
}

const ResultContents& ResultsWindow::contents() const {
    return files_.front()->contents();
}

QChart* ResultsWindow::chart(Plot plot) const {
    const auto k = static_cast<std::size_t>(plot);
    return k < charts_.size() ? charts_[k] : nullptr;
}

QList<QByteArray> ResultsWindow::files() const {
    QList<QByteArray> paths;
    for (const FollowedResult* file : files_)
        paths.append(file->nativePath());
    return paths;
}

QStringList ResultsWindow::fileNames() const {
    return DistinctNames(files());
}

void ResultsWindow::follow(FollowedResult* file) {
    file->setParent(this);
    // The lowest colour no other file has, so that a file keeps its colour while others come
    // and go.
    int slot = 0;
    while (std::any_of(files_.begin(), files_.end(),
                       [slot](const FollowedResult* f) { return f->colourSlot() == slot; }))
        ++slot;
    file->setColourSlot(slot);
    files_.push_back(file);
    connect(file, &FollowedResult::changed, this, [this, file] { reloadFile(file); });
    connect(file, &FollowedResult::derivedChanged, this, [this] {
        showSummary();
        // Wider only: a summary the user has made wider stays so.
        if (summary_->wholeWidth() > splitter_->sizes().value(0))
            fitSummary();
    });
}

bool ResultsWindow::addFile(const QByteArray& nativePath, QString* error) {
    const QByteArray absolute = AbsoluteNativePath(nativePath);
    const QByteArray key = FileKey(absolute);
    const QString name = EscapedName(absolute.mid(absolute.lastIndexOf('/') + 1));
    for (const FollowedResult* file : files_) {
        if (FileKey(file->nativePath()) == key) {
            if (error)
                *error = tr("%1 is shown in this window already.").arg(name);
            return false;
        }
    }
    if (int(files_.size()) >= kMostFiles) {
        if (error)
            *error = tr("%1 cannot be added: a window compares up to %2 files.")
                         .arg(name)
                         .arg(kMostFiles);
        return false;
    }
    QString reason;
    FollowedResult* file = FollowedResult::read(absolute, this, &reason);
    if (file == nullptr) {
        if (error)
            *error = tr("%1 cannot be added. %2").arg(name, reason);
        return false;
    }
    follow(file);
    showContents();
    showNotes();
    fitSummary();
    return true;
}

bool ResultsWindow::removeFile(const QByteArray& nativePath) {
    const QByteArray key = FileKey(AbsoluteNativePath(nativePath));
    for (std::size_t i = 1; i < files_.size(); ++i) {
        if (FileKey(files_[i]->nativePath()) != key)
            continue;
        delete files_[i];
        files_.erase(files_.begin() + std::ptrdiff_t(i));
        showContents();
        showNotes();
        fitSummary();
        return true;
    }
    return false;
}

void ResultsWindow::removeChosenFile() {
    const int row = fileList_->currentRow();
    if (row > 0 && std::size_t(row) < files_.size())
        removeFile(files_[std::size_t(row)]->nativePath());
}

void ResultsWindow::showContents() {
    const QStringList names = fileNames();
    const QString average = AverageTemperatureText(contents());
    if (files_.size() == 1)
        headline_->setText(tr("Flow-averaged outlet temperature<br><b>%1&nbsp;%2</b>")
                               .arg(average, DegreesCelsius()));
    else
        headline_->setText(tr("Flow-averaged outlet temperature of %1<br><b>%2&nbsp;%3</b>")
                               .arg(names.front().toHtmlEscaped(), average, DegreesCelsius()));
    showSummary();
    showRunWarnings();
    showFileList();
    buildCharts();
}

void ResultsWindow::setRunNotes(const QByteArray& nativePath, const RunNotesOfFile& notes) {
    runNotes_.insert(FileKey(nativePath), notes);
    showRunWarnings();
}

QString ResultsWindow::runWarning() const {
    return runWarning_->isHidden() ? QString() : runWarning_->text();
}

void ResultsWindow::showRunWarnings() {
    const QStringList names = fileNames();
    QStringList marks;
    QStringList notes;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const auto made = runNotes_.constFind(FileKey(files_[i]->nativePath()));
        if (made == runNotes_.cend() || made->digest != files_[i]->digest())
            continue;
        const QString mark = WarningMark(made->notes);
        if (mark.isEmpty())
            continue;
        // One file needs no name; of several, each mark says whose it is.
        const QString name = names[qsizetype(i)];
        marks.append(files_.size() == 1 ? mark : tr("%1:\n%2").arg(name, mark));
        notes.append(files_.size() == 1 ? NotesText(made->notes)
                                        : tr("%1:\n%2").arg(name, NotesText(made->notes)));
    }
    runWarning_->setText(marks.join(QLatin1Char('\n')));
    runWarning_->setToolTip(
        notes.isEmpty() ? QString()
                        : tr("The run that wrote the file noted this; the file is complete, but "
                             "the results may not hold where the run went beyond what its "
                             "material was measured on.\n\n%1")
                              .arg(notes.join(QLatin1Char('\n'))));
    runWarning_->setVisible(!marks.isEmpty());
}

void ResultsWindow::showSummary() {
    const QStringList names = fileNames();
    std::vector<std::vector<SummaryRow>> rows;
    QStringList notes;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const FollowedResult* file = files_[i];
        const DerivedSummary derived = SummarizeDerived(
            file->contents(), ReproductionOf(file->reproducing(), file->reproduction()),
            file->reproduction(), units_);
        rows.push_back(SummaryRows(file->contents(), derived.rows, units_));
        if (!derived.note.isEmpty())
            notes.append(files_.size() == 1 ? derived.note
                                            : tr("%1: %2").arg(names[qsizetype(i)], derived.note));
    }
    // Rebuilt in place: the rows in view stay in view.
    const int scrolled = summary_->verticalScrollBar()->value();
    if (files_.size() == 1)
        summary_->setRows(rows.front());
    else
        summary_->setSideBySide(names, SideBySide(rows));
    summary_->verticalScrollBar()->setValue(scrolled);
    keepSummaryNamesWhole();
    derivedNote_->setText(notes.join(QLatin1Char('\n')));
    derivedNote_->setVisible(!notes.isEmpty());
}

void ResultsWindow::showFileList() {
    const QStringList names = fileNames();
    const ChartLook look = ChartLookFor(palette());
    fileList_->clear();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        auto* item = new QListWidgetItem(Swatch(SeriesColour(look, files_[i]->colourSlot())),
                                         names[qsizetype(i)], fileList_);
        item->setToolTip(EscapedName(files_[i]->nativePath()));
    }
    removeButton_->setEnabled(false);
    fileBox_->setVisible(files_.size() > 1);
}

void ResultsWindow::buildCharts() {
    grid_->clearCharts();
    charts_.clear();
    const ChartLook look = ChartLookFor(palette());
    const auto add = [this](QChart* chart) {
        grid_->addChart(chart);
        charts_.push_back(chart);
    };
    if (files_.size() == 1) {
        const ResultCharts builder(contents(), look, units_);
        for (const ResultPlotRow& row : kResultPlots)
            add(builder.build(row.plot));
    } else {
        const QStringList names = fileNames();
        std::vector<OverlayRun> runs;
        for (std::size_t i = 0; i < files_.size(); ++i)
            runs.push_back({names[qsizetype(i)], &files_[i]->contents(),
                            SeriesColour(look, files_[i]->colourSlot())});
        const OverlayCharts builder(std::move(runs), look, units_);
        for (const ResultPlotRow& row : kResultPlots)
            add(builder.build(row.plot));
    }
    grid_->arrangeFor(grid_->viewport()->width());
}

void ResultsWindow::showNotes() {
    QStringList notes;
    const QStringList names = fileNames();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const QString note = files_[i]->note();
        if (note.isEmpty())
            continue;
        // One file needs no name; of several, each note says whose it is.
        notes.append(files_.size() == 1 ? note : tr("%1: %2").arg(names[qsizetype(i)], note));
    }
    note_ = notes.join(QLatin1Char('\n'));
    noteLabel_->setText(note_);
    noteLabel_->setVisible(!note_.isEmpty());
}

bool ResultsWindow::reloadFile(FollowedResult* file) {
    const bool read = file->reload();
    showNotes();
    if (!read)
        return false;
    showContents();
    emit reloaded();
    return true;
}

bool ResultsWindow::reload() {
    return reloadFile(files_.front());
}

void ResultsWindow::reloadAll() {
    for (FollowedResult* file : files_)
        reloadFile(file);
}

void ResultsWindow::resetZoom() {
    for (ResultChartView* view : grid_->views())
        view->resetZoom();
}

void ResultsWindow::changeEvent(QEvent* event) {
    ViewerWindow::changeEvent(event);
    // A theme switched between light and dark: the charts take the new theme's colours.
    if (event->type() == QEvent::PaletteChange && !charts_.empty() &&
        ChartLookDiffers(charts_.front(), palette())) {
        showFileList();
        buildCharts();
    }
}

void ResultsWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ResultsWindow::dropEvent(QDropEvent* event) {
    const QList<QByteArray> files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    addFiles(files);
}

void ResultsWindow::askAndAddFiles() {
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, tr("Add result files"), QFileInfo(filePath()).absolutePath(),
        tr("Result files (*.txt);;All files (*)"));
    QList<QByteArray> files;
    for (const QString& path : chosen)
        files.append(QFile::encodeName(path));
    addFiles(files);
}

void ResultsWindow::addFiles(const QList<QByteArray>& nativePaths) {
    QStringList errors;
    for (const QByteArray& path : nativePaths) {
        // A study's summary is no run to compare: it opens in a window of its own.
        if (LooksLikeStudyFile(path)) {
            showFile(path);
            continue;
        }
        QString error;
        if (!addFile(path, &error))
            errors.append(error);
    }
    // One box for all the files that could not be added.
    if (!errors.isEmpty())
        warn(errors.join(QLatin1Char('\n')));
}

QWidget* ResultsWindow::exportCanvas() const {
    return grid_->canvas();
}

QString ResultsWindow::exportDescription() const {
    return tr("Charts of the result file %1").arg(filePath());
}

void ResultsWindow::arrangeForExport() {
    grid_->arrangeFor(grid_->viewport()->width());
    if (QLayout* l = grid_->canvas()->layout())
        l->activate();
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
    return writeText(path, StationTableCsv(contents()), error);
}

bool ResultsWindow::exportOutletCsv(const QString& path, QString* error) {
    return writeText(path, OutletProfileCsv(contents()), error);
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

} // namespace quorvane
