#include "app/LocationControls.h"

#include "app/viewer/ResultFiles.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyledItemDelegate>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kIndentStep = 8; // pixels per directory level

// Lines of the designed height, or as tall as the font needs when that is more (a larger
// font, a scaled desktop): the 12-pixel lines of the file list would otherwise cut off
// underscores and descenders. Directory lines are indented by their level below the root.
class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(int lineHeight, QObject* parent)
        : QStyledItemDelegate(parent), lineHeight_(lineHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(lineHeight_, option.fontMetrics.height() + 2));
        size.rwidth() += indent(index);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(indent(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

private:
    static int indent(const QModelIndex& index) {
        return index.data(DirectoryListBox::LevelRole).toInt() * kIndentStep;
    }

    int lineHeight_;
};

// A small folder, drawn open for the levels of the path and closed for subdirectories.
QIcon FolderGlyph(bool open) {
    QPixmap pixmap(14, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 0));
    painter.setBrush(QColor(255, 255, 128));
    painter.drawRect(0, 2, 12, 9);
    painter.drawRect(0, 0, 5, 2);
    if (open) {
        const QPoint flap[] = {{2, 5}, {13, 5}, {11, 11}, {0, 11}};
        painter.setBrush(QColor(255, 255, 0));
        painter.drawPolygon(flap, 4);
    }
    return QIcon(pixmap);
}

QString VolumeText(const QStorageInfo& volume) {
    const QString root = QDir::toNativeSeparators(volume.rootPath());
    const QString name = volume.name();
    return name.isEmpty() ? root : QStringLiteral("%1 [%2]").arg(root, name);
}

// True when `directory` lies on or below `root`.
bool IsBelow(const QString& directory, const QString& root) {
    if (root == QLatin1String("/"))
        return directory.startsWith(QLatin1Char('/'));
    return directory == root || directory.startsWith(root + QLatin1Char('/'));
}

} // namespace

// --- DriveComboBox ---------------------------------------------------------------------------

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, &DriveComboBox::volumePicked);
}

void DriveComboBox::reload(const QString& directory) {
    following_ = true;
    clear();
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            volumes.append(volume);
    }
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& x, const QStorageInfo& y) {
        return x.rootPath() < y.rootPath();
    });
    QString previous;
    for (const QStorageInfo& volume : volumes) {
        if (volume.rootPath() == previous)
            continue; // the same mount point mounted over itself
        previous = volume.rootPath();
        addItem(VolumeText(volume), volume.rootPath());
    }
    following_ = false;
    follow(directory);
}

int DriveComboBox::indexFor(const QString& directory) const {
    // The deepest mount point that holds the directory.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (IsBelow(directory, root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void DriveComboBox::follow(const QString& directory) {
    const int index = indexFor(directory);
    if (index < 0)
        return;
    lastDirectory_[itemData(index).toString()] = directory;
    following_ = true;
    setCurrentIndex(index);
    following_ = false;
}

QString DriveComboBox::selectedRoot() const {
    return currentData().toString();
}

void DriveComboBox::volumePicked(int index) {
    if (following_ || dirList_ == nullptr || index < 0)
        return;
    const QString root = itemData(index).toString();
    const QString target = lastDirectory_.value(root, root);
    if (!dirList_->changeDirectory(target) && target != root)
        dirList_->changeDirectory(root);
    // Whatever happened, the box shows the volume of the directory actually entered.
    follow(dirList_->directory());
}

// --- DirectoryListBox ------------------------------------------------------------------------

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LineDelegate(16, this));
    setUniformItemSizes(true);
    setIconSize(QSize(14, 12));
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryListBox::lineActivated);
    settle_.setSingleShot(true);
    settle_.setInterval(100);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, &DirectoryListBox::refresh);
}

bool DirectoryListBox::changeDirectory(const QString& directory) {
    const QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    if (!QDir::setCurrent(path)) {
        emit directoryFailed(
            QStringLiteral("Cannot change to directory %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    showWorkingDirectory();
    return true;
}

void DirectoryListBox::showWorkingDirectory() {
    const QString previous = directory_;
    directory_ = QDir::currentPath();
    if (!previous.isEmpty() && previous != directory_)
        watcher_.removePath(previous);
    if (!watcher_.directories().contains(directory_))
        watcher_.addPath(directory_);
    fill();
    if (QListWidgetItem* current = currentItem())
        scrollToItem(current);
    if (fileList_ != nullptr)
        fileList_->setDirectory(directory_);
    if (driveBox_ != nullptr)
        driveBox_->follow(directory_);
    emit directoryShown(directory_);
}

void DirectoryListBox::refresh() {
    if (!QFileInfo(directory_).isDir())
        return; // gone: the lists keep what they showed until the user goes elsewhere
    const int scrolled = verticalScrollBar()->value();
    fill();
    verticalScrollBar()->setValue(scrolled);
    if (fileList_ != nullptr)
        fileList_->refresh();
}

void DirectoryListBox::fill() {
    clear();

    // One line for each level from the root down to the directory itself.
    QStringList levels;
    for (QDir dir(directory_);;) {
        levels.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = FolderGlyph(true);
    const QIcon closed = FolderGlyph(false);
    int level = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& path : levels) {
        const QDir dir(path);
        const QString name = dir.isRoot() ? QDir::toNativeSeparators(path) : dir.dirName();
        auto* item = new QListWidgetItem(open, name, this);
        item->setData(PathRole, path);
        item->setData(LevelRole, level++);
        current = item;
    }
    // Then the directory's own subdirectories.
    const QDir here(directory_);
    for (const QString& name :
         here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, name, this);
        item->setData(PathRole, here.absoluteFilePath(name));
        item->setData(LevelRole, level);
    }
    if (current != nullptr)
        setCurrentItem(current);
}

void DirectoryListBox::lineActivated(QListWidgetItem* item) {
    if (item != nullptr)
        changeDirectory(item->data(PathRole).toString());
}

// --- FileListBox -----------------------------------------------------------------------------

namespace {

struct ListedFile {
    QByteArray nativeName;
    QString shown;
};

// The regular files of `directory` that are not hidden, read with the system's own calls:
// Qt's listing leaves out names that are not valid in the locale's encoding. A link counts as
// what it leads to, so a link to a device or a folder is not listed, nor a broken one.
std::vector<ListedFile> RegularFiles(const QByteArray& directory) {
    std::vector<ListedFile> files;
    DIR* stream = ::opendir(directory.constData());
    if (stream == nullptr)
        return files;
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        struct stat status {};
        if (::stat((directory + '/' + name).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        files.push_back({name, quorvane::DisplayName(name)});
    }
    ::closedir(stream);
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.nativeName < b.nativeName;
    });
    return files;
}

} // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LineDelegate(12, this));
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item != nullptr)
            emit fileActivated(nativePath(item));
    });
}

void FileListBox::setDirectory(const QString& directory) {
    directory_ = directory;
    clear();
    refresh();
}

void FileListBox::refresh() {
    const QListWidgetItem* selected = currentItem();
    const QByteArray keep = selected ? selected->data(NativeNameRole).toByteArray() : QByteArray();
    const int scrolled = verticalScrollBar()->value();
    clear();
    for (const ListedFile& file : RegularFiles(QFile::encodeName(directory_))) {
        auto* item = new QListWidgetItem(file.shown, this);
        item->setData(NativeNameRole, file.nativeName);
        const QString whole = quorvane::EscapedName(file.nativeName);
        item->setToolTip(
            quorvane::IsDecodable(file.nativeName)
                ? whole
                : tr("%1\n(the name is not valid in this system's encoding)").arg(whole));
        if (!keep.isEmpty() && file.nativeName == keep)
            setCurrentItem(item);
    }
    verticalScrollBar()->setValue(scrolled);
}

QStringList FileListBox::names() const {
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result.append(item(i)->text());
    return result;
}

QByteArray FileListBox::nativePath(const QListWidgetItem* item) const {
    QByteArray directory = QFile::encodeName(QDir(directory_).absolutePath());
    if (!directory.endsWith('/'))
        directory += '/';
    return directory + item->data(NativeNameRole).toByteArray();
}

void FileListBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = contextMenuFor(itemAt(event->pos()));
    menu->exec(event->globalPos());
    delete menu;
}

QMenu* FileListBox::contextMenuFor(const QListWidgetItem* item) {
    auto* menu = new QMenu(this);
    QAction* open = menu->addAction(tr("Open results"));
    open->setObjectName(QStringLiteral("openResults"));
    const QByteArray path = item != nullptr ? nativePath(item) : QByteArray();
    // A study's summary opens in its window as a result file does in its own, told apart by
    // what the file holds.
    open->setEnabled(item != nullptr &&
                     (quorvane::LooksLikeResultFile(path) || quorvane::LooksLikeStudyFile(path)));
    connect(open, &QAction::triggered, this, [this, path] { emit fileActivated(path); });
    QMenu* recentMenu = menu->addMenu(tr("Recent results"));
    const QList<QByteArray> recent = recent_ ? recent_() : QList<QByteArray>{};
    for (const QByteArray& file : recent) {
        recentMenu->addAction(quorvane::EscapedName(file), this,
                              [this, file] { emit fileActivated(file); });
    }
    recentMenu->setEnabled(!recent.isEmpty());
    return menu;
}
