#pragma once
// One chart of a results window, for reading values off it: the value of the point nearest
// the pointer (in a tooltip and through pointHovered), zoom into a rectangle dragged with the
// left button, and the way back (double-click, or the context menu's Reset zoom).

#include <QChartView>
#include <QString>

namespace quorvane {

// The name of a series' property, a QStringList, that gives for each of its points the text
// shown when the pointer is near it, in place of the series name and the two values: a case
// of a study, the edges and count of a histogram's bin.
inline constexpr char kPointTextsProperty[] = "pointTexts";

class ResultChartView : public QChartView {
    Q_OBJECT

public:
    explicit ResultChartView(QChart* chart, QWidget* parent = nullptr);

    // How close, in pixels, the pointer must come to a point for its value to be shown.
    static constexpr qreal kReach = 14;

    // The series name and both values of the drawn point nearest `viewPosition` within kReach,
    // one per line, each value under its axis title (or the point's own text, see
    // kPointTextsProperty); empty when no point is that close.
    QString pointTextAt(const QPoint& viewPosition) const;

    bool isZoomed() const;
    void resetZoom();

signals:
    // The point under the pointer, as one line; empty when the pointer is near none.
    void pointHovered(const QString& text);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString number(double value) const;
    QString shown_;
};

} // namespace quorvane
