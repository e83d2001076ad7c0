#pragma once
// The three linked controls with which the user picks where a result file goes: the volume
// box, the directory list and the file list. The directory they show is always the process's
// working directory, against which a result file named without a directory is created.

#include <QByteArray>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QMap>
#include <QString>
#include <QTimer>

#include <functional>

class FileListBox;
class DirectoryListBox;
class QMenu;

// The mounted volumes, each by its mount point and, where it has one, its label. Picking one
// moves the directory list to the directory last visited on that volume, or to its root.
class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent);

    void setDirList(DirectoryListBox* list) { dirList_ = list; }
    // Re-reads the mounted volumes and selects the one holding `directory`.
    void reload(const QString& directory);
    // Selects the volume holding `directory` and remembers it as that volume's directory.
    void follow(const QString& directory);
    // The mount point of the selected volume.
    QString selectedRoot() const;

private:
    void volumePicked(int index);
    int indexFor(const QString& directory) const;

    DirectoryListBox* dirList_ = nullptr;
    QMap<QString, QString> lastDirectory_;
    bool following_ = false;
};

// The working directory as a path, one line per level from the root down to it, followed by
// its subdirectories in sorted order, whatever the encoding of their names. Double-clicking a line
// enters that directory. The lists follow the directory: a folder or file created, removed or
// renamed there appears or goes without entering the directory again.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    // PathRole: the line's directory, absolute, in the file system's bytes.
    enum Role { PathRole = Qt::UserRole, LevelRole };

    explicit DirectoryListBox(QWidget* parent);

    void setFileList(FileListBox* list) { fileList_ = list; }
    void setDriveBox(DriveComboBox* box) { driveBox_ = box; }
    // Makes `directory` the process's working directory and shows it; false (and nothing
    // changes) when it cannot be entered.
    bool changeDirectory(const QString& directory);
    // The same for a path in the file system's bytes, which need not be valid in the locale's
    // encoding.
    bool changeNativeDirectory(const QByteArray& nativeDirectory);
    // Shows the working directory as it is now.
    void showWorkingDirectory();
    // Reads the directory's subdirectories and files again, keeping the line in view.
    void refresh();
    // The directory the list shows, for people to read.
    QString directory() const { return directory_; }
    // The same in the file system's bytes.
    QByteArray nativeDirectory() const { return nativeDirectory_; }

signals:
    // The directory could not be entered.
    void directoryFailed(const QString& message);
    // The list now shows `directory`, the working directory.
    void directoryShown(const QString& directory);

private:
    void lineActivated(QListWidgetItem* item);
    void fill();

    QString directory_;
    QByteArray nativeDirectory_;
    FileListBox* fileList_ = nullptr;
    DriveComboBox* driveBox_ = nullptr;
    QFileSystemWatcher watcher_;
    QTimer settle_; // one refresh for a burst of changes
};

// The names of the regular files in one directory, sorted, without hidden files: no
// directories, devices, pipes or sockets, nor links to them. Names are kept in the file
// system's bytes, so a name that is not valid in the locale's encoding is listed (with the
// replacement character where its bytes are not valid) and opens that very file. Each line
// is as tall as its font needs and tells the whole name in its tooltip. The context menu
// opens a result file's charts or a study's summary, as a double-click does, or a recent one.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    enum Role { NativeNameRole = Qt::UserRole };

    explicit FileListBox(QWidget* parent);

    void setDirectory(const QString& directory);
    void setNativeDirectory(const QByteArray& nativeDirectory);
    QString directory() const;
    // Reads the directory's file names again, keeping the selected name and the line in view.
    void refresh();
    // The names as listed.
    QStringList names() const;
    // The absolute path, in the file system's bytes, of the file on `item`.
    QByteArray nativePath(const QListWidgetItem* item) const;

    // The context menu of `item` (nullptr for the space below the names): "Open results",
    // enabled on a result file or a study's summary, and the recent result files. The caller
    // deletes it.
    QMenu* contextMenuFor(const QListWidgetItem* item);
    // Where the context menu finds the result files opened most recently.
    void setRecentFiles(std::function<QList<QByteArray>()> recent) { recent_ = std::move(recent); }

signals:
    // A file name was double-clicked, or "Open results" chosen; the path is absolute.
    void fileActivated(const QByteArray& nativePath);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QByteArray nativeDirectory_; // absolute
    std::function<QList<QByteArray>()> recent_;
};
