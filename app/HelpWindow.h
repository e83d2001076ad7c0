#pragma once
// The manual in a window: the Markdown pages of docs/, built into the program as resources
// (":/docs/README.md" and the pages it links), rendered by Qt's text browser with the links
// between pages followed inside the window and links to the web opened by the desktop. One
// window for the program's life, raised by F1.

#include <QMainWindow>
#include <QUrl>

class QTextBrowser;

namespace quorvane {

class HelpWindow : public QMainWindow {
    Q_OBJECT

public:
    // The manual's first page and the page of the window.
    static QUrl contentsPage();
    static QUrl windowPage();

    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows `page` (a page of the manual), raised.
    void showPage(const QUrl& page);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

// The About box's text (rich text): the version, the libraries the program uses with their
// licences, and the folders the material library is read from, in order.
QString AboutText(const QStringList& materialFolders);

} // namespace quorvane
