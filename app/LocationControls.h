#pragma once
// The three linked controls with which the user picks where a result file goes: the volume
// box, the directory list and the file list. The directory they show is always the process's
// working directory, against which a result file named without a directory is created.

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QString>

class FileListBox;
class DirectoryListBox;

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
// its subdirectories in sorted order. Double-clicking a line enters that directory.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole, LevelRole };

    explicit DirectoryListBox(QWidget* parent);

    void setFileList(FileListBox* list) { fileList_ = list; }
    void setDriveBox(DriveComboBox* box) { driveBox_ = box; }
    // Makes `directory` the process's working directory and shows it; false (and nothing
    // changes) when it cannot be entered.
    bool changeDirectory(const QString& directory);
    // Shows the working directory as it is now.
    void showWorkingDirectory();
    // The directory the list shows.
    QString directory() const { return directory_; }

signals:
    // The directory could not be entered.
    void directoryFailed(const QString& message);

private:
    void lineActivated(QListWidgetItem* item);

    QString directory_;
    FileListBox* fileList_ = nullptr;
    DriveComboBox* driveBox_ = nullptr;
};

// The names of the files in one directory, sorted, without hidden files or directories.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent);

    void setDirectory(const QString& directory);
    QString directory() const { return directory_; }
    // Reads the directory's file names again.
    void refresh();
    // The names as listed.
    QStringList names() const;

signals:
    // A file name was double-clicked; the path is absolute.
    void fileActivated(const QString& absolutePath);

private:
    QString directory_;
};
