#include "app/viewer/StudyWindow.h"

#include "app/viewer/ResultFileWatch.h"
#include "app/viewer/ResultFiles.h"
#include "app/viewer/StudyHistogram.h"
#include "charts/ChartElements.h"
#include "charts/ResultChartView.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

StudySummary Read(const QByteArray& nativePath) {
    return StudySummary::Read(nativePath.toStdString());
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The combo box item whose data is `name`, or the current one when there is none.
void Select(QComboBox* box, const std::string& name) {
    const int index = box->findData(Text(name));
    if (index >= 0)
        box->setCurrentIndex(index);
}

std::string Chosen(const QComboBox* box) {
    return box->currentData().toString().toStdString();
}

} // namespace

StudyWindow* StudyWindow::openNative(const QByteArray& nativePath, QWidget* parent,
                                     QString* error) {
    const QByteArray absolute = AbsoluteNativePath(nativePath);
    try {
        return new StudyWindow(absolute, Read(absolute), parent);
    } catch (const StudyReadError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return nullptr;
    }
}

StudyWindow::StudyWindow(const QByteArray& nativePath, StudySummary summary, QWidget* parent)
    : ViewerWindow(nativePath, tr("Study"), parent), summary_(std::move(summary)),
      readAt_(QDateTime::currentDateTime()) {
    setObjectName(QStringLiteral("studyWindow"));

    const Frame frame = buildFrame();
    noteLabel_ = frame.note;
    headline_ = frame.headline;
    QWidget* side = frame.side;
    QVBoxLayout* sideLayout = frame.sideLayout;

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    const auto newBox = [side](const char* id) {
        auto* box = new QComboBox(side);
        box->setObjectName(QLatin1String(id));
        // As wide as the longest column name, so that none is cut.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };
    kind_ = newBox("chartKind");
    kind_->addItem(tr("Lines through the cases"), int(StudyChartKind::Lines));
    kind_->addItem(tr("Points"), int(StudyChartKind::Points));
    kind_->addItem(tr("Histogram"), int(StudyChartKind::Histogram));
    result_ = newBox("resultColumn");
    input_ = newBox("inputColumn");
    group_ = newBox("groupColumn");
    bins_ = new QSpinBox(side);
    bins_->setObjectName(QStringLiteral("bins"));
    bins_->setRange(1, kMostBins);
    form->addRow(tr("&Chart"), kind_);
    form->addRow(tr("&Result"), result_);
    form->addRow(tr("&Against"), input_);
    form->addRow(tr("One &series for each"), group_);
    form->addRow(tr("&Bins"), bins_);
    sideLayout->addLayout(form);

    leftOut_ = new QLabel(side);
    leftOut_->setObjectName(QStringLiteral("leftOut"));
    leftOut_->setWordWrap(true);
    leftOut_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sideLayout->addWidget(leftOut_);
    statistics_ = new QLabel(side);
    statistics_->setObjectName(QStringLiteral("statistics"));
    statistics_->setWordWrap(true);
    statistics_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sideLayout->addWidget(statistics_);
    sideLayout->addStretch(1);

    view_ = new ResultChartView(new QChart, frame.splitter);
    view_->setObjectName(QStringLiteral("studyChart"));
    view_->setMinimumSize(360, 260);
    connect(view_, &ResultChartView::pointHovered, this, &StudyWindow::showHovered);
    view_->viewport()->installEventFilter(this);
    finishFrame(frame, view_);
    buildMenus();

    offerColumns();
    chooseDefaults();
    for (QComboBox* box : {kind_, result_, input_, group_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_)
                rebuildChart();
        });
    connect(bins_, &QSpinBox::valueChanged, this, [this] {
        if (!filling_)
            rebuildChart();
    });
    rebuildChart();

    watch_ = new ResultFileWatch(nativePath, this);
    connect(watch_, &ResultFileWatch::changed, this, &StudyWindow::reload);

    // Room for a chart that reads well beside its controls.
    const QSize size = sizeOnScreen(QSize(1180, 760));
    resize(size);
    // The choices as wide as their longest column name, up to two fifths of the window. The
    // style's margins count only once the panel is polished.
    side->ensurePolished();
    side->layout()->activate();
    const int sideWidth =
        std::clamp(side->sizeHint().width(), side->minimumWidth(), size.width() * 2 / 5);
    frame.splitter->setSizes({sideWidth, size.width() - sideWidth});
}

void StudyWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addOpenActions(file);
    file->addSeparator();
    QMenu* png = addExportActions(file);
    file->addSeparator();
    QAction* reloadAction = file->addAction(tr("Re&load"), this, &StudyWindow::reload);
    reloadAction->setShortcut(QKeySequence::Refresh);
    QAction* closeAction = file->addAction(tr("&Close"), this, &QWidget::close);
    closeAction->setShortcut(QKeySequence::Close);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* reset = view->addAction(tr("&Reset Zoom"), this, &StudyWindow::resetZoom);
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    QToolBar* tools = addToolBar(tr("Study"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addWidget(newPngButton(png, tools));
    tools->addAction(reset);
}

void StudyWindow::offerColumns() {
    filling_ = true;
    const StudyChartChoice before = choice();
    result_->clear();
    input_->clear();
    group_->clear();

    const auto offer = [this](QComboBox* box, std::size_t column) {
        const QString name = Text(summary_.columns()[column].name);
        box->addItem(name, name);
    };
    const std::vector<std::size_t> results = summary_.columnsOf(StudyColumnRole::Result);
    for (std::size_t c : results)
        if (summary_.isNumeric(c))
            offer(result_, c);
    // Nothing finished yet: every result column, so that the choice can be made already.
    if (result_->count() == 0)
        for (std::size_t c : results)
            offer(result_, c);

    const std::vector<std::size_t> inputs = summary_.columnsOf(StudyColumnRole::Input);
    std::vector<std::size_t> numeric;
    for (std::size_t c : inputs)
        if (summary_.isNumeric(c))
            numeric.push_back(c);
    // The inputs the study varies; all of them when it varies none.
    for (std::size_t c : numeric)
        if (summary_.distinctCount(c, 2) > 1)
            offer(input_, c);
    if (input_->count() == 0)
        for (std::size_t c : numeric)
            offer(input_, c);

    group_->addItem(tr("(none)"), QString());
    for (std::size_t c : inputs) {
        const std::size_t values = summary_.distinctCount(c, kMostGroups + 1);
        if (values > 1 && values <= std::size_t(kMostGroups))
            offer(group_, c);
    }

    Select(result_, before.y);
    Select(input_, before.x);
    Select(group_, before.group);
    filling_ = false;
}

void StudyWindow::chooseDefaults() {
    filling_ = true;
    kind_->setCurrentIndex(kind_->findData(
        int(summary_.looksLikeMonteCarlo() ? StudyChartKind::Histogram : StudyChartKind::Lines)));
    // Along the axis the input with the most values; a series for each value of the one with
    // the fewest of the others (the second axis of a grid).
    std::size_t most = 0;
    for (int i = 0; i < input_->count(); ++i) {
        const auto column = summary_.column(input_->itemData(i).toString().toStdString());
        const std::size_t values = column ? summary_.distinctCount(*column) : 0;
        if (values > most) {
            most = values;
            input_->setCurrentIndex(i);
        }
    }
    std::size_t fewest = std::size_t(kMostGroups) + 1;
    for (int i = 1; i < group_->count(); ++i) {
        if (group_->itemData(i) == input_->currentData())
            continue;
        const auto column = summary_.column(group_->itemData(i).toString().toStdString());
        const std::size_t values = column ? summary_.distinctCount(*column) : 0;
        if (values < fewest) {
            fewest = values;
            group_->setCurrentIndex(i);
        }
    }
    bins_->setValue(DefaultBinCount(summary_.finished().size()));
    filling_ = false;
}

StudyChartChoice StudyWindow::choice() const {
    StudyChartChoice choice;
    choice.kind = static_cast<StudyChartKind>(kind_->currentData().toInt());
    choice.x = Chosen(input_);
    choice.y = Chosen(result_);
    choice.group = Chosen(group_);
    choice.bins = bins_->value();
    return choice;
}

void StudyWindow::setChoice(const StudyChartChoice& choice) {
    filling_ = true;
    kind_->setCurrentIndex(kind_->findData(int(choice.kind)));
    Select(result_, choice.y);
    Select(input_, choice.x);
    if (choice.group.empty())
        group_->setCurrentIndex(0);
    else
        Select(group_, choice.group);
    if (choice.bins > 0)
        bins_->setValue(choice.bins);
    filling_ = false;
    rebuildChart();
}

QChart* StudyWindow::chart() const {
    return view_->chart();
}

void StudyWindow::rebuildChart() {
    const StudyChartChoice now = choice();
    const bool histogram = now.kind == StudyChartKind::Histogram;
    input_->setEnabled(!histogram);
    group_->setEnabled(!histogram);
    bins_->setEnabled(histogram);
    StudyPlot plot = BuildStudyChart(summary_, now, ChartLookFor(palette()));
    QChart* old = view_->chart();
    view_->setChart(plot.chart);
    delete old;
    plot_ = plot;
    showCounts();
}

QString StudyWindow::leftOutNote() const {
    QStringList parts;
    int left = 0;
    for (const LeftOutCount& n : summary_.leftOut()) {
        parts << tr("%1 %2").arg(n.count).arg(Text(n.status));
        left += n.count;
    }
    QStringList sentences;
    if (left > 0)
        sentences << tr("%1 of %2 cases left out of the chart, not finished: %3.")
                         .arg(left)
                         .arg(summary_.cases().size())
                         .arg(parts.join(QStringLiteral(", ")));
    if (plot_.missing == 1)
        sentences << tr("1 finished case left out: it has no number to chart.");
    else if (plot_.missing > 1)
        sentences
            << tr("%1 finished cases left out: they have no number to chart.").arg(plot_.missing);
    return sentences.join(QLatin1Char(' '));
}

QString StudyWindow::statisticsText() const {
    const std::optional<Description> d = DescribeColumn(summary_, choice().y);
    return d ? DescriptionText(*d) : QString();
}

const SummaryCase* StudyWindow::caseAt(QPoint viewportPos) const {
    const StudyChartChoice now = choice();
    const std::optional<std::size_t> x = summary_.column(now.x);
    const std::optional<std::size_t> y = summary_.column(now.y);
    QChart* shown = chart();
    if (now.kind == StudyChartKind::Histogram || !x || !y || shown->series().isEmpty())
        return nullptr;
    const QPointF at = shown->mapFromScene(view_->mapToScene(viewportPos));
    if (!shown->plotArea().contains(at))
        return nullptr;
    constexpr qreal kReach = 8; // pixels from a point's centre
    const SummaryCase* nearest = nullptr;
    qreal best = kReach * kReach;
    for (const SummaryCase* c : summary_.finished()) {
        const std::optional<double> xv = summary_.number(*c, *x);
        const std::optional<double> yv = summary_.number(*c, *y);
        if (!xv || !yv)
            continue;
        const QPointF d = shown->mapToPosition(QPointF(*xv, *yv), shown->series().first()) - at;
        const qreal distance = QPointF::dotProduct(d, d);
        if (distance <= best) {
            best = distance;
            nearest = c;
        }
    }
    return nearest;
}

QByteArray StudyWindow::caseFile(const SummaryCase& c) const {
    const std::vector<std::size_t> leading = summary_.columnsOf(StudyColumnRole::Leading);
    const QByteArray output = QByteArray::fromStdString(c.cells[leading[1]]);
    if (output.startsWith('/'))
        return output;
    const QByteArray folder = nativePath().left(nativePath().lastIndexOf('/') + 1);
    if (QFileInfo::exists(QFile::decodeName(folder + output)))
        return folder + output;
    return AbsoluteNativePath(output);
}

void StudyWindow::openCase(const SummaryCase& c) {
    showFile(caseFile(c));
}

bool StudyWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton)
            if (const SummaryCase* c = caseAt(click->position().toPoint())) {
                openCase(*c);
                return true;
            }
    }
    return ViewerWindow::eventFilter(watched, event);
}

void StudyWindow::showCounts() {
    const QString statistics = statisticsText();
    statistics_->setText(statistics.isEmpty()
                             ? QString()
                             : ColumnTitle(choice().y) + QLatin1Char('\n') + statistics);
    statistics_->setVisible(!statistics.isEmpty());
    headline_->setText(
        tr("%1 cases, %2 finished").arg(summary_.cases().size()).arg(summary_.finished().size()));
    const QString left = leftOutNote();
    leftOut_->setText(left);
    leftOut_->setVisible(!left.isEmpty());
}

void StudyWindow::setNote(const QString& note) {
    note_ = note;
    noteLabel_->setText(note);
    noteLabel_->setVisible(!note.isEmpty());
}

bool StudyWindow::reload() {
    // Whatever happens to the file from here on is news.
    watch_->markSeen();
    try {
        summary_ = Read(nativePath());
    } catch (const StudyReadError& e) {
        setNote(tr("The file cannot be read as it is now: %1 Shown is the study read at %2; it "
                   "is shown again as soon as the file can be read.")
                    .arg(QString::fromStdString(e.what()),
                         QLocale().toString(readAt_.time(), QLocale::LongFormat)));
        return false;
    }
    readAt_ = QDateTime::currentDateTime();
    setNote(QString());
    offerColumns();
    rebuildChart();
    emit reloaded();
    return true;
}

void StudyWindow::resetZoom() {
    view_->resetZoom();
}

void StudyWindow::changeEvent(QEvent* event) {
    ViewerWindow::changeEvent(event);
    // A theme switched between light and dark: the chart takes the new theme's colours.
    if (event->type() == QEvent::PaletteChange && view_ != nullptr &&
        ChartLookDiffers(chart(), palette()))
        rebuildChart();
}

QWidget* StudyWindow::exportCanvas() const {
    return view_;
}

QString StudyWindow::exportDescription() const {
    return tr("Chart of the study %1").arg(filePath());
}

} // namespace quorvane
