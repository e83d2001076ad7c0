#include "app/material/MaterialFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

namespace quorvane {

QString SuggestedFileName(const std::string& materialName) {
    QString stem;
    bool gap = false;
    for (const QChar c : QString::fromStdString(materialName).toLower()) {
        if (c.isLetterOrNumber()) {
            if (gap && !stem.isEmpty())
                stem += QLatin1Char('-');
            stem += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (stem.isEmpty())
        stem = QStringLiteral("material");
    return stem + QStringLiteral(".toml");
}

QString AskSavePath(QWidget* parent, const MaterialData& material,
                    const std::filesystem::path& folder) {
    QString start = QDir::currentPath();
    if (!folder.empty()) {
        const QString library = QString::fromStdString(folder.string());
        if (QDir().mkpath(library))
            start = library;
    }
    QFileDialog dialog(parent, QObject::tr("Save material as"), start,
                       QObject::tr("Material files (*.toml);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added before the file is checked for overwriting, so that the question is asked of
    // the file that will be written.
    dialog.setDefaultSuffix(QStringLiteral("toml"));
    dialog.selectFile(SuggestedFileName(material.name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString AskMaterialFile(QWidget* parent, const QString& startIn) {
    return QFileDialog::getOpenFileName(parent, QObject::tr("Open material file"), startIn,
                                        QObject::tr("Material files (*.toml);;All files (*)"));
}

QString AskMeasurementFile(QWidget* parent, const QString& startIn) {
    return QFileDialog::getOpenFileName(parent, QObject::tr("Open measurements"), startIn,
                                        QObject::tr("Measurements (*.csv);;All files (*)"));
}

QString DroppedFile(const QMimeData* data, const QString& extension) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : QString();
}

} // namespace quorvane
