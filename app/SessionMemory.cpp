#include "app/SessionMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kLastDirectoryKey = QStringLiteral("files/lastDirectory");
const QString kRecentFilesKey = QStringLiteral("files/recentResults");
const QString kLastMaterialKey = QStringLiteral("material/last");
const QString kDerivedUnitsKey = QStringLiteral("results/units");

} // namespace

SessionMemory::SessionMemory()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("quorvane"),
                                            QStringLiteral("quorvane"))) {}

SessionMemory::SessionMemory(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

SessionMemory::~SessionMemory() = default;

QString SessionMemory::lastDirectory() const {
    return settings_->value(kLastDirectoryKey).toString();
}

void SessionMemory::setLastDirectory(const QString& directory) {
    settings_->setValue(kLastDirectoryKey, directory);
}

QList<QByteArray> SessionMemory::recentFiles() const {
    // Kept as byte arrays: a name that is not valid in the locale's encoding survives as it is.
    QList<QByteArray> files;
    for (const QVariant& value : settings_->value(kRecentFilesKey).toList())
        files.append(value.toByteArray());
    return files;
}

void SessionMemory::addRecentFile(const QByteArray& nativePath) {
    QList<QByteArray> files = recentFiles();
    files.removeAll(nativePath);
    files.prepend(nativePath);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    QVariantList values;
    for (const QByteArray& file : files)
        values.append(file);
    settings_->setValue(kRecentFilesKey, values);
}

QString SessionMemory::lastMaterial() const {
    return settings_->value(kLastMaterialKey).toString();
}

void SessionMemory::setLastMaterial(const QString& materialText) {
    if (materialText.isEmpty())
        settings_->remove(kLastMaterialKey);
    else
        settings_->setValue(kLastMaterialKey, materialText);
}

quorvane::DerivedUnits SessionMemory::derivedUnits() const {
    return quorvane::UnitsFromKey(settings_->value(kDerivedUnitsKey).toString().toStdString());
}

void SessionMemory::setDerivedUnits(quorvane::DerivedUnits units) {
    settings_->setValue(kDerivedUnitsKey, QString::fromStdString(quorvane::UnitsKey(units)));
}

QString StartDirectory(const QString& startedIn, const QString& home, const QString& remembered) {
    const auto same = [](const QString& a, const QString& b) {
        return QDir::cleanPath(a) == QDir::cleanPath(b);
    };
    if (!same(startedIn, home) || remembered.isEmpty())
        return startedIn;
    const QFileInfo directory(remembered);
    return directory.isDir() && directory.isExecutable() ? directory.absoluteFilePath() : startedIn;
}
