#include "charts/ChartExport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>

namespace quorvane {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("ChartExport", text);
}

} // namespace

bool WritePng(QWidget* canvas, const QString& path, qreal scale, QString* error) {
    QImage image(canvas->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(canvas->palette().color(QPalette::Window));
    QPainter painter(&image);
    canvas->render(&painter);
    painter.end();
    if (image.isNull() || !image.save(path, "PNG")) {
        if (error)
            *error = Tr("The image could not be written to %1.").arg(path);
        return false;
    }
    return true;
}

bool WriteSvg(QWidget* canvas, const QString& path, const QString& title,
              const QString& description, QString* error) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(canvas->size());
    generator.setViewBox(QRect(QPoint(0, 0), canvas->size()));
    generator.setTitle(title);
    generator.setDescription(description);
    QPainter painter;
    if (!painter.begin(&generator)) {
        if (error)
            *error = Tr("The drawing could not be written to %1.").arg(path);
        return false;
    }
    canvas->render(&painter);
    painter.end();
    if (QFileInfo(path).size() <= 0) {
        if (error)
            *error = Tr("The drawing could not be written to %1.").arg(path);
        return false;
    }
    return true;
}

} // namespace quorvane
