#pragma once
// A window that shows a study from its summary CSV: a chart of any result against any input,
// with one series for each value of a second input if chosen, or a histogram of a result for
// a study whose inputs were drawn at random (offered first for such a study). Cases that did
// not finish are left out and counted in a note. The result chosen is described beside the
// chart by its mean, standard deviation and 5, 50 and 95 % points, which a scatter of it
// (Points) also draws. Values are read off the chart by pointing, double-clicking a case's
// point opens its result file, a rectangle dragged zooms, and the chart exports as PNG or SVG. Like
// the results window it follows its file (a study still running adds lines to it) and the desktop's
// theme.

#include "app/viewer/StudyChart.h"
#include "app/viewer/ViewerWindow.h"
#include "core/StudySummary.h"

#include <QDateTime>
#include <QString>

class QChart;
class QComboBox;
class QLabel;
class QSpinBox;

namespace quorvane {

class ResultChartView;
class ResultFileWatch;

class StudyWindow : public ViewerWindow {
    Q_OBJECT

public:
    // Reads the summary and builds a window for it (not yet shown; it deletes itself when
    // closed). nullptr, with the reason in `error`, when it cannot be read.
    static StudyWindow* openNative(const QByteArray& nativePath, QWidget* parent, QString* error);

    // Groups beyond this many make a chart nobody reads: an input with more values is not
    // offered for one series each.
    static constexpr int kMostGroups = 12;

    const StudySummary& summary() const { return summary_; }
    QChart* chart() const;
    ResultChartView* chartView() const { return view_; }
    // What the chart shows now.
    StudyChartChoice choice() const;
    // Shows the chart of `choice`; a column not offered keeps the current one.
    void setChoice(const StudyChartChoice& choice);
    // The finished cases drawn, and the note on the cases left out ("2 of 12 cases ...").
    int shownCases() const { return plot_.shown; }
    QString leftOutNote() const;
    // Why the window shows what it read before rather than the file as it is now; empty when
    // it shows the file as it is.
    QString note() const { return note_; }

    // The statistics of the result chosen as the side panel shows them; empty when no
    // finished case has a number for it.
    QString statisticsText() const;

    // The finished case whose point is drawn nearest `viewportPos` of the chart view, within a
    // few pixels; null for none (or a histogram).
    const SummaryCase* caseAt(QPoint viewportPos) const;
    // The result file of a case: its output as the summary names it, absolute, or found beside
    // the summary, or else from the working folder (where the batch tool ran).
    QByteArray caseFile(const SummaryCase& c) const;
    // Opens the case's result file in its own window (a double-click on its point does).
    void openCase(const SummaryCase& c);

    // Reads the file again. True when its contents replaced those shown.
    bool reload();
    void resetZoom();

signals:
    // The file was read again and the window now shows its new contents.
    void reloaded();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* exportCanvas() const override;
    QString exportDescription() const override;

private:
    StudyWindow(const QByteArray& nativePath, StudySummary summary, QWidget* parent);

    void buildMenus();
    // Offers the columns of the summary read now, keeping what was chosen where it still is.
    void offerColumns();
    void chooseDefaults();
    void rebuildChart();
    void showCounts();
    void setNote(const QString& note);

    StudySummary summary_;
    QDateTime readAt_;
    QString note_;
    StudyPlot plot_;
    bool filling_ = false;
    ResultChartView* view_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* result_ = nullptr;
    QComboBox* input_ = nullptr;
    QComboBox* group_ = nullptr;
    QSpinBox* bins_ = nullptr;
    QLabel* headline_ = nullptr;
    QLabel* leftOut_ = nullptr;
    QLabel* statistics_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    ResultFileWatch* watch_ = nullptr;
};

} // namespace quorvane
