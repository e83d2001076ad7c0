#include "app/SlitPicture.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

using namespace slitpicture;

namespace {

// An arrow from `from` to `to` with a filled head at `to`.
void DrawArrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour,
               double width = 1.0, double head = 7.0) {
    painter.setPen(QPen(colour, width));
    painter.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double spread = 0.42;
    const QPointF left(to.x() - head * std::cos(angle - spread),
                       to.y() - head * std::sin(angle - spread));
    const QPointF right(to.x() - head * std::cos(angle + spread),
                        to.y() - head * std::sin(angle + spread));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({to, left, right}));
}

// A dimension line with arrow heads at both ends.
void DrawDimension(QPainter& painter, QPointF a, QPointF b) {
    const QPointF middle = (a + b) / 2.0;
    DrawArrow(painter, middle, a, Qt::black, 1.0, 5.0);
    DrawArrow(painter, middle, b, Qt::black, 1.0, 5.0);
}

void DrawFace(QPainter& painter, std::initializer_list<QPointF> corners, const QColor& fill) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawPolygon(QPolygonF(corners));
}

QFont LetteringFont(int pixelSize) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setItalic(true);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QImage DrawSlitPicture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    image.fill(kBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The slit as a long box: the near wall in front, the opening (H) going back and up to
    // the right, and the far wall behind it. Flow runs downwards, along z.
    const QPointF wall(5, -5);    // thickness of a wall seen from above
    const QPointF depth(24, -24); // the opening H
    const QPointF a(30, 90), b(225, 90), c(225, 175), d(30, 175);
    const QPointF drop(0, c.y() - b.y());

    // Near wall: front face and top edge.
    DrawFace(painter, {a, b, c, d}, kNearWall);
    DrawFace(painter, {a, b, b + wall, a + wall}, kNearWall);
    // The inner face of the far wall, seen from above through the opening.
    DrawFace(painter, {a + wall, b + wall, b + wall + depth, a + wall + depth}, kInnerFace);
    // Far wall: top edge.
    const QPointF farA = a + wall + depth, farB = b + wall + depth;
    DrawFace(painter, {farA, farB, farB + wall, farA + wall}, kNearWall.darker(115));
    // The right-hand end of the box: the ends of both walls and the open gap between them.
    DrawFace(painter, {b, b + wall, b + wall + drop, c}, kNearWall.darker(130));
    DrawFace(painter, {b + wall, farB, farB + drop, b + wall + drop}, kInnerFace.darker(110));
    DrawFace(painter, {farB, farB + wall, farB + wall + drop, farB + drop}, kNearWall.darker(130));

    // The fluid element on the upper edge, in the opening, with its three edges named.
    const QPointF e(118, 73), eSize(20, 12), eDepth(12, -12);
    const QPointF e1 = e + QPointF(eSize.x(), 0), e2 = e + QPointF(0, eSize.y()), e3 = e + eSize;
    DrawFace(painter, {e, e1, e3, e2}, kElement);
    DrawFace(painter, {e, e1, e1 + eDepth, e + eDepth}, kElement.lighter(115));
    DrawFace(painter, {e1, e1 + eDepth, e3 + eDepth, e3}, kElement.darker(115));

    // Pressure on the top face and from beneath.
    const double arrowX = e.x() + 16;
    DrawArrow(painter, {arrowX, 16}, {arrowX, e.y() - 8}, kPressure, 2.0, 8.0);
    DrawArrow(painter, {arrowX - 6, 150}, {arrowX - 6, e3.y() + 2}, kPressure, 2.0, 8.0);

    // Axis cross: x to the right, y back into the opening, z down with the flow.
    const QPointF origin(20, 24);
    DrawArrow(painter, origin, origin + QPointF(22, 0), Qt::black, 1.0, 5.0);
    DrawArrow(painter, origin, origin + QPointF(14, -14), Qt::black, 1.0, 5.0);
    DrawArrow(painter, origin, origin + QPointF(0, 22), Qt::black, 1.0, 5.0);

    // Mean velocity V_H down the near wall.
    DrawArrow(painter, {62, 110}, {62, 160}, Qt::black, 1.5, 7.0);

    // The opening H across the two walls at the far end, and the height Z at the right.
    DrawDimension(painter, b + wall + QPointF(8, 8), farB + QPointF(8, 8));
    const double zx = farB.x() + 26;
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(farB + wall + QPointF(3, 0), QPointF(zx + 5, (farB + wall).y()));
    painter.drawLine(farB + wall + drop + QPointF(3, 0), QPointF(zx + 5, (farB + wall + drop).y()));
    DrawDimension(painter, {zx, (farB + wall).y()}, {zx, (farB + wall + drop).y()});

    // Lettering.
    painter.setPen(Qt::black);
    painter.setFont(LetteringFont(13));
    painter.drawText(QPointF(origin.x() + 24, origin.y() + 4), QStringLiteral("x"));
    painter.drawText(QPointF(origin.x() + 15, origin.y() - 15), QStringLiteral("y"));
    painter.drawText(QPointF(origin.x() - 4, origin.y() + 35), QStringLiteral("z"));
    painter.drawText(QPointF(e.x() + 5, e3.y() + 13), QStringLiteral("dx"));
    painter.drawText(QPointF(e.x() - 15, e.y() + 11), QStringLiteral("dz"));
    painter.drawText(QPointF(e1.x() + 12, e1.y() - 1), QStringLiteral("dy"));
    painter.drawText(QPointF(arrowX + 6, 32), QStringLiteral("P"));
    painter.drawText(QPointF(arrowX + 2, 140), QStringLiteral("P + (dP/dz) dz"));
    painter.drawText(QPointF(68, 142), QStringLiteral("V"));
    painter.setFont(LetteringFont(9));
    painter.drawText(QPointF(76, 146), QStringLiteral("H"));
    painter.setFont(LetteringFont(13));
    painter.drawText(QPointF(b.x() + wall.x() + 30, b.y() + 4), QStringLiteral("H"));
    painter.drawText(QPointF(zx + 5, (b.y() + c.y()) / 2.0), QStringLiteral("Z"));
    return image;
}
