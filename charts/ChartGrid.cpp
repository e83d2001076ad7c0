#include "charts/ChartGrid.h"

#include "charts/ChartElements.h"
#include "charts/ResultChartView.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLegend>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace quorvane {

namespace {

constexpr int kSpacing = 4;
// Below this a plot is too small to read a curve from, whatever its legend needs.
constexpr int kPlotWidth = 200;
constexpr int kChartHeight = 260;

} // namespace

ChartGrid::ChartGrid(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("charts"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("chartsArea"));
    canvas_->setAutoFillBackground(true);
    grid_ = new QGridLayout(canvas_);
    grid_->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    grid_->setSpacing(kSpacing);
    setWidget(canvas_);
}

QSize ChartGrid::readableSize(ResultChartView* view) {
    QChart* chart = view->chart();
    int legendWidth = 0;
    if (chart->legend()->isVisible()) {
        // The widest name, its marker (a short piece of line) and the space around them.
        const QFontMetrics metrics(chart->legend()->font());
        for (const QAbstractSeries* series : chart->series())
            if (IsInLegend(series))
                legendWidth = std::max(legendWidth, metrics.horizontalAdvance(series->name()));
        legendWidth += 2 * metrics.height() + 24;
    }
    // The plot at least as wide as the title under it, the numbers and title of the vertical
    // axis beside it.
    int plotWidth = kPlotWidth;
    int axisWidth = 0;
    for (QAbstractAxis* axis : chart->axes()) {
        const QFontMetrics title(axis->titleFont());
        const QFontMetrics labels(axis->labelsFont());
        if (axis->orientation() == Qt::Horizontal)
            plotWidth = std::max(plotWidth, title.horizontalAdvance(axis->titleText()) + 16);
        else
            axisWidth += 2 * title.height() + 7 * labels.averageCharWidth();
    }
    return {plotWidth + axisWidth + legendWidth + 16, kChartHeight};
}

ResultChartView* ChartGrid::addChart(QChart* chart) {
    auto* view = new ResultChartView(chart, canvas_);
    view->setMinimumSize(readableSize(view));
    connect(view, &ResultChartView::pointHovered, this, &ChartGrid::pointHovered);
    views_.append(view);
    place();
    return view;
}

void ChartGrid::clearCharts() {
    for (ResultChartView* view : views_) {
        grid_->removeWidget(view);
        delete view;
    }
    views_.clear();
}

void ChartGrid::arrangeFor(int width) {
    int widest = 0;
    for (ResultChartView* view : views_)
        widest = std::max(widest, view->minimumWidth());
    const int fit = (width - 2 * kSpacing + kSpacing) / std::max(1, widest + kSpacing);
    const int columns = std::clamp(fit, 1, kMaxColumns);
    if (columns == columns_ && grid_->count() == views_.size())
        return;
    columns_ = columns;
    place();
}

void ChartGrid::place() {
    for (ResultChartView* view : views_)
        grid_->removeWidget(view);
    for (int c = 0; c < kMaxColumns; ++c)
        grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
    for (qsizetype i = 0; i < views_.size(); ++i)
        grid_->addWidget(views_[i], int(i) / columns_, int(i) % columns_);
}

void ChartGrid::resizeEvent(QResizeEvent* event) {
    arrangeFor(event->size().width() - verticalScrollBar()->sizeHint().width());
    QScrollArea::resizeEvent(event);
}

} // namespace quorvane
