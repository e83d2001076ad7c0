#pragma once
// A window that shows one result file: a summary of what the run gives and of its inputs, the
// charts (ResultCharts) in a grid that scrolls and reflows to fit any screen, and the exports
// (PNG at a chosen scale, SVG, CSV of the station table and the outlet profile). It follows
// the file: when the file changes on disk it is read again, and while it cannot be read whole
// (caught half-written, removed) the window keeps what it showed and says so in a note. It
// follows the desktop's light or dark theme, charts included.

#include "app/viewer/ResultCharts.h"
#include "core/ResultReader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <vector>

class QChart;
class QLabel;
class QMenu;

namespace quorvane {

class ChartGrid;
class ResultFileWatch;
class SummaryTable;

class ResultsWindow : public QMainWindow {
    Q_OBJECT

public:
    using Plot = ResultPlot;

    static constexpr qreal kDefaultPngScale = 2.0;

    // Reads the file and builds a window for it (not yet shown; it deletes itself when
    // closed). When the file cannot be read, gives nullptr and, if `error` is given, the
    // reason in words a user can act on.
    static ResultsWindow* open(const QString& path, QWidget* parent, QString* error);
    // The same for a path in the file system's bytes, valid in the locale's encoding or not.
    static ResultsWindow* openNative(const QByteArray& nativePath, QWidget* parent, QString* error);

    QByteArray nativePath() const { return nativePath_; }
    QString filePath() const;
    const ResultContents& contents() const { return contents_; }
    QChart* chart(Plot plot) const;
    ChartGrid* charts() const { return grid_; }
    SummaryTable* summary() const { return summary_; }
    // Why the window shows what it read before rather than the file as it is now; empty when
    // it shows the file as it is.
    QString note() const { return note_; }

    // Reads the file again. True when its contents replaced those shown; otherwise what was
    // shown stays and note() says why.
    bool reload();
    // Resets the zoom of every chart.
    void resetZoom();

    // Save what the charts show, the PNG at `scale` times the size on the screen, or the
    // numbers as CSV. False with the reason in `error` when the file cannot be written.
    bool exportPng(const QString& path, QString* error = nullptr, qreal scale = kDefaultPngScale);
    bool exportSvg(const QString& path, QString* error = nullptr);
    bool exportStationCsv(const QString& path, QString* error = nullptr);
    bool exportOutletCsv(const QString& path, QString* error = nullptr);

    // What File > Open and Open Recent do: set by whoever keeps the windows, so that a file
    // already shown is raised rather than opened twice.
    using Opener = std::function<void(const QByteArray& nativePath)>;
    using RecentFiles = std::function<QList<QByteArray>()>;
    void setOpener(Opener opener, RecentFiles recent);

signals:
    // The file was read again and the window now shows its new contents.
    void reloaded();
    // The window was closed and is about to be deleted.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ResultsWindow(const QByteArray& nativePath, ResultContents contents, QWidget* parent);

    void buildMenus();
    void showContents();
    void buildCharts();
    void setNote(const QString& note);
    void fileChanged();
    // Lays the window out as showing it would, for exports from a window never shown.
    void ensureLaidOut();
    bool writeText(const QString& path, const std::string& text, QString* error);
    void askAndExportPng(qreal scale);
    void askAndExportSvg();
    void askAndExportCsv(bool stations);
    QString askTarget(const QString& suffix, const QString& filter, const QString& tail = {});
    void askAndOpen();
    void fillRecentMenu();
    void warn(const QString& text);

    QByteArray nativePath_;
    ResultContents contents_;
    QDateTime readAt_;
    QString note_;
    std::vector<QChart*> charts_;
    ChartGrid* grid_ = nullptr;
    SummaryTable* summary_ = nullptr;
    QLabel* headline_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    ResultFileWatch* watch_ = nullptr;
    Opener opener_;
    RecentFiles recent_;
};

} // namespace quorvane
