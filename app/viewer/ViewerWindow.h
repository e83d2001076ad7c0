#pragma once
// What every window of the viewer has, whatever file it shows (a result file, a study's
// summary): the file's path, File > Open and Open Recent, which go through whoever keeps the
// windows so that a file already shown is raised, the Escape key that closes it, the export of
// its charts as PNG (at a chosen scale) or SVG, and the notice that it was closed. It deletes
// itself when closed.

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace quorvane {

class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr qreal kDefaultPngScale = 2.0;

    QByteArray nativePath() const { return nativePath_; }
    // The path for people to read.
    QString filePath() const;

    // What File > Open and Open Recent do: set by whoever keeps the windows, so that a file
    // already shown is raised rather than opened twice. Without it a new window is opened.
    using Opener = std::function<void(const QByteArray& nativePath)>;
    using RecentFiles = std::function<QList<QByteArray>()>;
    void setOpener(Opener opener, RecentFiles recent);

    // Save what the charts show, the PNG at `scale` times the size on the screen. False with
    // the reason in `error` when the file cannot be written.
    bool exportPng(const QString& path, QString* error = nullptr, qreal scale = kDefaultPngScale);
    bool exportSvg(const QString& path, QString* error = nullptr);

signals:
    // The window was closed and is about to be deleted.
    void closed();

protected:
    // `nativePath` absolute, in the file system's bytes; `kind` ends the title ("Results").
    ViewerWindow(const QByteArray& nativePath, const QString& kind, QWidget* parent);

    // The widget whose drawing the exports save, and the description the SVG carries.
    virtual QWidget* exportCanvas() const = 0;
    virtual QString exportDescription() const = 0;
    // Called while the window is laid out off the screen for an export.
    virtual void arrangeForExport() {}

    // The frame every viewer window has: a note across the top, hidden until there is one,
    // then a side panel beside the charts, the panel opening with a headline. The window puts
    // its own widgets into the panel, then calls finishFrame.
    struct Frame {
        QWidget* central = nullptr;
        QVBoxLayout* centralLayout = nullptr;
        QLabel* note = nullptr;
        QSplitter* splitter = nullptr;
        QWidget* side = nullptr;
        QVBoxLayout* sideLayout = nullptr;
        QLabel* headline = nullptr;
    };
    Frame buildFrame();
    // Ends the side panel with the file's path, puts `charts` (a child of the splitter) beside
    // it and makes the frame the window's centre.
    void finishFrame(const Frame& frame, QWidget* charts);
    // A hovered point's values in the status bar; an empty text clears it.
    void showHovered(const QString& text);
    // `wanted`, but never larger than the screen and a little lower than it, so that the next
    // window, placed a step down and to the right, still shows its bottom edge.
    QSize sizeOnScreen(QSize wanted) const;

    // Shows the file in its own window: through the opener, or a new window without one.
    void showFile(const QByteArray& nativePath);
    // Adds Open... and Open Recent to `file`.
    void addOpenActions(QMenu* file);
    // Adds Export PNG (a menu of scales, the default on Ctrl+E) and Export SVG to `file`;
    // gives the menu of scales.
    QMenu* addExportActions(QMenu* file);
    // A tool button that exports the PNG at the default scale, with `scales` beside it.
    QToolButton* newPngButton(QMenu* scales, QWidget* parent);
    // Asks for the file to save an export in, next to the file shown and named after it.
    QString askTarget(const QString& suffix, const QString& filter, const QString& tail = {});
    void warn(const QString& text);

    void closeEvent(QCloseEvent* event) override;

private:
    // Lays the window out as showing it would, for exports from a window never shown.
    void ensureLaidOut();
    void askAndExportPng(qreal scale);
    void askAndExportSvg();
    void askAndOpen();
    void fillRecentMenu();

    QByteArray nativePath_;
    QMenu* recentMenu_ = nullptr;
    Opener opener_;
    RecentFiles recent_;
};

} // namespace quorvane
