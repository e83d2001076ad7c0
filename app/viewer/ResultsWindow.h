#pragma once
// A window that shows a result file: a summary of what the run gives and of its inputs, the
// charts (ResultCharts) in a grid that scrolls and reflows to fit any screen, and the exports
// (PNG at a chosen scale, SVG, CSV of the station table and the outlet profile). Other result
// files can be added (Add File, or dropped on the window) to compare runs: the charts then
// draw every file in its own colour (OverlayCharts) and the summary shows the files' values
// side by side. It follows its files: when one changes on disk it is read again, and while it
// cannot be read whole (caught half-written, removed) the window keeps what it showed and says
// so in a note. It follows the desktop's light or dark theme, charts included.
//
// The summary also shows every derived result of each file (DerivedSummary), worked out from
// the file's run made again on a worker thread, in the program's units or in SI as chosen in
// the tool bar. "Check the grid..." runs the grid check of the window's own file
// (GridCheckDialog).

#include "app/viewer/RunWarnings.h"
#include "app/viewer/ViewerWindow.h"
#include "charts/ResultCharts.h"
#include "core/DerivedUnits.h"
#include "core/ResultReader.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <vector>

class QChart;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

namespace quorvane {

class ChartGrid;
class FollowedResult;
class GridCheckDialog;
class SummaryTable;

class ResultsWindow : public ViewerWindow {
    Q_OBJECT

public:
    using Plot = ResultPlot;

    // The most files one window compares: each has a colour of its own.
    static constexpr int kMostFiles = kSeriesColourCount;

    // Reads the file and builds a window for it (not yet shown; it deletes itself when
    // closed). When the file cannot be read, gives nullptr and, if `error` is given, the
    // reason in words a user can act on.
    static ResultsWindow* open(const QString& path, QWidget* parent, QString* error);
    // The same for a path in the file system's bytes, valid in the locale's encoding or not.
    static ResultsWindow* openNative(const QByteArray& nativePath, QWidget* parent, QString* error);

    // The contents of the window's own file (the first).
    const ResultContents& contents() const;
    QChart* chart(Plot plot) const;
    ChartGrid* charts() const { return grid_; }
    SummaryTable* summary() const { return summary_; }
    // Why the window shows what it read before rather than its files as they are now; empty
    // when it shows them as they are.
    QString note() const { return note_; }

    // The files shown, the window's own first, and the names the legends give them.
    QList<QByteArray> files() const;
    QStringList fileNames() const;
    // Adds a result file to compare. False, with the reason in `error`, when it cannot be
    // read, is shown already, or the window shows kMostFiles.
    bool addFile(const QByteArray& nativePath, QString* error = nullptr);
    // Takes an added file away; the window's own file stays. False when it is not shown.
    bool removeFile(const QByteArray& nativePath);

    // Reads the window's own file again. True when its contents replaced those shown;
    // otherwise what was shown stays and note() says why.
    bool reload();
    // Reads every file again.
    void reloadAll();
    // Resets the zoom of every chart.
    void resetZoom();

    bool exportStationCsv(const QString& path, QString* error = nullptr);
    bool exportOutletCsv(const QString& path, QString* error = nullptr);

    // What the run that wrote the file at `nativePath` noted, with the digest of the bytes it
    // wrote. While the window shows the file with those bytes (its own or one compared), a
    // mark under the headline gives each warning, and its tooltip every note; another version
    // of the file is not marked.
    void setRunNotes(const QByteArray& nativePath, const RunNotesOfFile& notes);
    // The mark's text; empty when no file shown carries a warning.
    QString runWarning() const;
    QLabel* runWarningLabel() const { return runWarning_; }

    // The units of the derived results in the summary; the program's until set or chosen.
    DerivedUnits units() const { return units_; }
    void setUnits(DerivedUnits units);
    // True while the run of a file shown is being made again for its derived results.
    bool derivingResults() const;
    // Why some derived results are approximate or missing, a line per file concerned; empty
    // when every one shown is exact.
    QString derivedNote() const;

    // "Check the grid...": the grid check of the window's own file, started now, or the one
    // already open raised.
    GridCheckDialog* checkGrid();
    // The grid check of the window's file when one was started and is still open, else nullptr.
    GridCheckDialog* gridCheckMade() const;

signals:
    // A file was read again and the window now shows its new contents.
    void reloaded();
    // The user chose other units in the window.
    void unitsChosen(quorvane::DerivedUnits units);

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QWidget* exportCanvas() const override;
    QString exportDescription() const override;
    void arrangeForExport() override;

private:
    explicit ResultsWindow(FollowedResult* file, QWidget* parent);

    void buildMenus();
    void follow(FollowedResult* file);
    void showContents();
    void showSummary();
    void buildCharts();
    void showFileList();
    // Gives the summary the width its columns need, up to two fifths of the window.
    void fitSummary();
    // The side as wide as the summary's names and one file's values at least.
    void keepSummaryNamesWhole();
    void showNotes();
    void showRunWarnings();
    // Reads `file` again; true when it now shows new contents.
    bool reloadFile(FollowedResult* file);
    bool writeText(const QString& path, const std::string& text, QString* error);
    void askAndExportCsv(bool stations);
    void askAndAddFiles();
    void addFiles(const QList<QByteArray>& nativePaths);
    void removeChosenFile();

    std::vector<FollowedResult*> files_;
    QString note_;
    std::vector<QChart*> charts_;
    QSplitter* splitter_ = nullptr;
    ChartGrid* grid_ = nullptr;
    SummaryTable* summary_ = nullptr;
    QLabel* headline_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QWidget* fileBox_ = nullptr;
    QListWidget* fileList_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QLabel* derivedNote_ = nullptr;
    QLabel* runWarning_ = nullptr;
    QMap<QByteArray, RunNotesOfFile> runNotes_; // by FileKey
    QComboBox* unitSystem_ = nullptr;
    QComboBox* siPressure_ = nullptr;
    DerivedUnits units_;
    QPointer<GridCheckDialog> gridCheck_;
};

} // namespace quorvane
