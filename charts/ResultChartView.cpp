#include "charts/ResultChartView.h"

#include "core/base/DisplayNumbers.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QXYSeries>

#include <limits>

namespace quorvane {

ResultChartView::ResultChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    // Files dropped on a chart go to the window (to be added), not to the chart's scene.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

QString ResultChartView::number(double value) const {
    // The charts draw the file's numbers, or those numbers in other units.
    const QChar point =
        chart()->localizeNumbers() ? chart()->locale().decimalPoint().front() : QLatin1Char('.');
    return QString::fromStdString(WrittenText(value, point.toLatin1()));
}

QString ResultChartView::pointTextAt(const QPoint& viewPosition) const {
    const QPointF where = chart()->mapFromScene(mapToScene(viewPosition));
    if (!chart()->plotArea().adjusted(-kReach, -kReach, kReach, kReach).contains(where))
        return {};
    const QXYSeries* nearestSeries = nullptr;
    QPointF nearestPoint;
    qsizetype nearestIndex = 0;
    qreal nearest = kReach * kReach;
    for (QAbstractSeries* abstract : chart()->series()) {
        const auto* series = qobject_cast<const QXYSeries*>(abstract);
        if (series == nullptr || !series->isVisible())
            continue;
        const QList<QPointF> points = series->points();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF drawn = chart()->mapToPosition(points[i], abstract);
            if (!chart()->plotArea().adjusted(-1, -1, 1, 1).contains(drawn))
                continue;
            const QPointF d = drawn - where;
            const qreal distance = QPointF::dotProduct(d, d);
            if (distance < nearest) {
                nearest = distance;
                nearestSeries = series;
                nearestPoint = points[i];
                nearestIndex = i;
            }
        }
    }
    if (nearestSeries == nullptr)
        return {};
    const QStringList own = nearestSeries->property(kPointTextsProperty).toStringList();
    if (nearestIndex < own.size())
        return own[nearestIndex];
    const auto titleOf = [&](Qt::Orientation orientation) {
        const auto axes = chart()->axes(orientation, const_cast<QXYSeries*>(nearestSeries));
        return axes.isEmpty() ? QString() : axes.first()->titleText();
    };
    return tr("%1\n%2: %3\n%4: %5")
        .arg(nearestSeries->name(), titleOf(Qt::Horizontal), number(nearestPoint.x()),
             titleOf(Qt::Vertical), number(nearestPoint.y()));
}

bool ResultChartView::isZoomed() const {
    return chart()->isZoomed();
}

void ResultChartView::resetZoom() {
    chart()->zoomReset();
}

void ResultChartView::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton)
        return; // dragging a zoom rectangle
    const QString text = pointTextAt(event->position().toPoint());
    if (text == shown_)
        return;
    shown_ = text;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    emit pointHovered(QString(text).replace(QLatin1Char('\n'), QStringLiteral("   ")));
}

void ResultChartView::mouseReleaseEvent(QMouseEvent* event) {
    // The right button opens the context menu, with the way back, instead of zooming out.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void ResultChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        resetZoom();
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

void ResultChartView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* reset = menu.addAction(tr("&Reset zoom"), this, &ResultChartView::resetZoom);
    reset->setEnabled(isZoomed());
    menu.addAction(tr("Zoom &out"), this, [this] { chart()->zoomOut(); });
    menu.addSeparator();
    menu.addAction(tr("&Copy image"), this,
                   [this] { QApplication::clipboard()->setPixmap(grab()); });
    menu.exec(event->globalPos());
}

void ResultChartView::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (!shown_.isEmpty()) {
        shown_.clear();
        emit pointHovered(QString());
    }
}

} // namespace quorvane
