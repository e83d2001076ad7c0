#pragma once
// Charts saved as pictures: a widget that holds them rendered as a PNG image at a chosen
// scale of its size on the screen, or as an SVG drawing of that size.

#include <QString>

class QWidget;

namespace quorvane {

// Saves what `canvas` shows as a PNG image `scale` times its size, on its window colour.
// False with the reason in `error` when the file cannot be written.
bool WritePng(QWidget* canvas, const QString& path, qreal scale, QString* error);

// Saves what `canvas` shows as an SVG drawing with `title` and `description`. False with the
// reason in `error` when the file cannot be written.
bool WriteSvg(QWidget* canvas, const QString& path, const QString& title,
              const QString& description, QString* error);

} // namespace quorvane
