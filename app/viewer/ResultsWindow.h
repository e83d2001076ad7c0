#pragma once
// A window that shows one result file: its charts (ResultCharts), a summary of the inputs and
// the flow-averaged outlet temperature, and buttons that save the charts as PNG or SVG.

#include "app/viewer/ResultCharts.h"
#include "core/ResultReader.h"

#include <QString>
#include <QWidget>

class QChart;
class QLabel;

namespace quorvane {

class ResultsWindow : public QWidget {
    Q_OBJECT

public:
    using Plot = ResultPlot;

    // Reads the file and builds a window for it (not yet shown; it deletes itself when
    // closed). When the file cannot be read, gives nullptr and, if `error` is given, the
    // reason in words a user can act on.
    static ResultsWindow* open(const QString& path, QWidget* parent, QString* error);

    // Opens and shows the window for `path`, or shows the reason it cannot in a message box
    // over `parent` and gives nullptr.
    static ResultsWindow* showResultFile(const QString& path, QWidget* parent);

    QString filePath() const { return path_; }
    const ResultContents& contents() const { return contents_; }
    QChart* chart(Plot plot) const;

    // Save what the charts area shows. False with the reason in `error` when the file cannot
    // be written.
    bool exportPng(const QString& path, QString* error = nullptr);
    bool exportSvg(const QString& path, QString* error = nullptr);

private:
    ResultsWindow(const QString& path, ResultContents contents, QWidget* parent);

    void askAndExport(const QString& suffix);

    QString path_;
    ResultContents contents_;
    QWidget* chartsArea_ = nullptr;
    QChart* charts_[kResultPlotCount] = {};
};

} // namespace quorvane
