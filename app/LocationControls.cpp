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
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct ListedName {
    QByteArray nativeName;
    QString shown;
};

// The entries of `directory` that are not hidden and whose kind passes `wanted` (a test of
// st_mode), sorted as shown, read with the system's own calls: Qt's listing cannot name an
// entry whose name is not valid in the locale's encoding. A link counts as what it leads to,
// so a link to a device is never taken for a file, nor a broken one for anything.
std::vector<ListedName> ListEntries(const QByteArray& directory, bool (*wanted)(mode_t)) {
    std::vector<ListedName> names;
    DIR* stream = ::opendir(directory.constData());
    if (stream == nullptr)
        return names;
    const QByteArray prefix = directory.endsWith('/') ? directory : directory + '/';
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        struct stat status {};
        if (::stat((prefix + name).constData(), &status) != 0 || !wanted(status.st_mode))
            continue;
        names.push_back({name, quorvane::DisplayName(name)});
    }
    ::closedir(stream);
    std::sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) {
        const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.nativeName < b.nativeName;
    });
    return names;
}

bool IsRegularFile(mode_t mode) {
    return S_ISREG(mode);
}

bool IsDirectory(mode_t mode) {
    return S_ISDIR(mode);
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
    return changeNativeDirectory(
        QFile::encodeName(QDir::cleanPath(QFileInfo(directory).absoluteFilePath())));
}

bool DirectoryListBox::changeNativeDirectory(const QByteArray& nativeDirectory) {
    if (nativeDirectory.isEmpty() || nativeDirectory.contains('\0') ||
        ::chdir(nativeDirectory.constData()) != 0) {
        emit directoryFailed(
            QStringLiteral("Cannot change to directory %1")
                .arg(quorvane::EscapedName(quorvane::AbsoluteNativePath(nativeDirectory))));
        return false;
    }
    showWorkingDirectory();
    return true;
}

void DirectoryListBox::showWorkingDirectory() {
    const QString previous = directory_;
    nativeDirectory_ = quorvane::AbsoluteNativePath("."); // the working directory, in its bytes
    directory_ = QFile::decodeName(nativeDirectory_);
    if (!previous.isEmpty() && previous != directory_)
        watcher_.removePath(previous);
    if (!watcher_.directories().contains(directory_))
        watcher_.addPath(directory_);
    fill();
    if (QListWidgetItem* current = currentItem())
        scrollToItem(current);
    if (fileList_ != nullptr)
        fileList_->setNativeDirectory(nativeDirectory_);
    if (driveBox_ != nullptr)
        driveBox_->follow(directory_);
    emit directoryShown(directory_);
}

void DirectoryListBox::refresh() {
    struct stat status {};
    if (::stat(nativeDirectory_.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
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
    const QIcon open = FolderGlyph(true);
    const QIcon closed = FolderGlyph(false);
    int level = 0;
    QListWidgetItem* current = new QListWidgetItem(open, QStringLiteral("/"), this);
    current->setData(PathRole, QByteArray("/"));
    current->setData(LevelRole, level++);
    QByteArray path;
    for (const QByteArray& name : nativeDirectory_.split('/')) {
        if (name.isEmpty())
            continue;
        path += '/' + name;
        current = new QListWidgetItem(open, quorvane::DisplayName(name), this);
        current->setData(PathRole, path);
        current->setData(LevelRole, level++);
    }
    // Then the directory's own subdirectories.
    const QByteArray prefix = path + '/';
    for (const ListedName& folder : ListEntries(nativeDirectory_, &IsDirectory)) {
        auto* item = new QListWidgetItem(closed, folder.shown, this);
        item->setData(PathRole, prefix + folder.nativeName);
        item->setData(LevelRole, level);
        if (!quorvane::IsDecodable(folder.nativeName))
            item->setToolTip(tr("%1\n(the name is not valid in this system's encoding)")
                                 .arg(quorvane::EscapedName(folder.nativeName)));
    }
    setCurrentItem(current);
}

void DirectoryListBox::lineActivated(QListWidgetItem* item) {
    if (item != nullptr)
        changeNativeDirectory(item->data(PathRole).toByteArray());
}

// --- FileListBox -----------------------------------------------------------------------------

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
    setNativeDirectory(QFile::encodeName(directory));
}

void FileListBox::setNativeDirectory(const QByteArray& nativeDirectory) {
    nativeDirectory_ = quorvane::AbsoluteNativePath(nativeDirectory);
    clear();
    refresh();
}

QString FileListBox::directory() const {
    return QFile::decodeName(nativeDirectory_);
}

void FileListBox::refresh() {
    const QListWidgetItem* selected = currentItem();
    const QByteArray keep = selected ? selected->data(NativeNameRole).toByteArray() : QByteArray();
    const int scrolled = verticalScrollBar()->value();
    clear();
    for (const ListedName& file : ListEntries(nativeDirectory_, &IsRegularFile)) {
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
    const QByteArray& directory = nativeDirectory_;
    return (directory.endsWith('/') ? directory : directory + '/') +
           item->data(NativeNameRole).toByteArray();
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
