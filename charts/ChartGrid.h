#pragma once
// The charts of a results window in a scrolled grid whose number of columns follows the
// width it is given: one column on a narrow window, up to three on a wide one. Each chart
// keeps a size at which its titles and legend are read whole; what does not fit is scrolled
// to. More charts are added with addChart.

#include <QList>
#include <QScrollArea>

class QChart;
class QGridLayout;

namespace quorvane {

class ResultChartView;

class ChartGrid : public QScrollArea {
    Q_OBJECT

public:
    explicit ChartGrid(QWidget* parent = nullptr);

    static constexpr int kMaxColumns = 3;

    // Adds a view of `chart`, which it takes over, after the others.
    ResultChartView* addChart(QChart* chart);
    // Removes and deletes every chart.
    void clearCharts();

    const QList<ResultChartView*>& views() const { return views_; }
    int columns() const { return columns_; }
    // The widget that holds the charts at their laid-out size, for export.
    QWidget* canvas() const { return canvas_; }
    // Lays the charts out for a viewport `width` pixels wide (done on every resize).
    void arrangeFor(int width);

signals:
    // The point under the pointer in any chart; empty when none.
    void pointHovered(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    // The smallest size at which the chart of `view` shows its titles, axes and legend whole.
    static QSize readableSize(ResultChartView* view);

    QWidget* canvas_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<ResultChartView*> views_;
    int columns_ = 2;
};

} // namespace quorvane
