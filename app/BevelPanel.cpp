#include "app/BevelPanel.h"

#include <QPainter>

namespace {

void DrawBevel(QPainter& painter, QRect& rect, BevelPanel::Bevel bevel, int width,
               const QPalette& palette) {
    if (bevel == BevelPanel::Bevel::None)
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = bevel == BevelPanel::Bevel::Raised ? light : dark;
    const QColor bottomRight = bevel == BevelPanel::Bevel::Raised ? dark : light;
    for (int i = 0; i < width; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
        painter.setPen(bottomRight);
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

BevelPanel::BevelPanel(Bevel inner, Bevel outer, int bevelWidth, QWidget* parent)
    : QWidget(parent), inner_(inner), outer_(outer), bevelWidth_(bevelWidth) {
    setAutoFillBackground(true);
}

void BevelPanel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

int BevelPanel::frameWidth() const {
    return (inner_ == Bevel::None ? 0 : bevelWidth_) + (outer_ == Bevel::None ? 0 : bevelWidth_);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect rect = this->rect();
    DrawBevel(painter, rect, outer_, bevelWidth_, palette());
    DrawBevel(painter, rect, inner_, bevelWidth_, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect, Qt::AlignCenter, caption_);
    }
}
