#include "app/FormLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace {

const QString kGothicFace = QStringLiteral("ＭＳ Ｐゴシック");

// A control's own font is complete: it takes neither weight nor slant from its parent's.
void PlainStyle(QFont& font) {
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
}

} // namespace

QFont GothicFont(int pixelSize) {
    QFont font(kGothicFace);
    font.setPixelSize(pixelSize);
    PlainStyle(font);
    return font;
}

QFont ArialFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    PlainStyle(font);
    return font;
}

void InstallFontSubstitutions() {
    QFont::insertSubstitutions(kGothicFace,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

QIcon CheckMarkGlyph() {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(2, 9);
    tick.lineTo(7, 15);
    tick.lineTo(16, 3);
    painter.setPen(QPen(QColor(0, 128, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return QIcon(pixmap);
}

QIcon DoorGlyph() {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The door frame, the dark doorway and the door leaf swung open towards the viewer.
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0, 0, 0));
    painter.drawRect(4, 2, 9, 14);
    painter.setBrush(QColor(128, 128, 0));
    const QPoint leaf[] = {{4, 2}, {9, 4}, {9, 17}, {4, 16}};
    painter.drawPolygon(leaf, 4);
    painter.setPen(QColor(255, 255, 0));
    painter.drawPoint(8, 10);
    return QIcon(pixmap);
}

QImage ApplicationIconImage() {
    // A slit seen from the front, its opening in light blue and a magenta arrow for the melt
    // running down it, in the sixteen colours of the standard palette.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 0));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(128, 128, 0));
    painter.drawRect(4, 4, 9, 25);
    painter.drawRect(19, 4, 9, 25);
    painter.setBrush(QColor(0, 255, 255));
    painter.drawRect(13, 4, 6, 25);
    painter.setPen(QPen(QColor(255, 0, 255), 2));
    painter.drawLine(16, 2, 16, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 255));
    const QPoint head[] = {{12, 22}, {20, 22}, {16, 29}};
    painter.drawPolygon(head, 3);
    return image;
}

QIcon ApplicationIcon() {
    return QIcon(QPixmap::fromImage(ApplicationIconImage()));
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QColor ButtonFaceColour() {
    return {240, 240, 240};
}

QPalette FixedFormPalette() {
    // Built from the button face alone: black text, white fields and the bevel shades follow
    // from it, in every colour group, so that nothing is left for a theme to fill in.
    QPalette palette(ButtonFaceColour(), ButtonFaceColour());
    palette.setColor(QPalette::All, QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::All, QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::All, QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::All, QPalette::Link, Qt::blue);
    palette.setColor(QPalette::All, QPalette::LinkVisited, QColor(128, 0, 128));
    palette.setColor(QPalette::All, QPalette::AlternateBase, QColor(245, 245, 245));
    QColor placeholder(Qt::black);
    placeholder.setAlpha(128);
    palette.setColor(QPalette::All, QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::Disabled, QPalette::Base, ButtonFaceColour());
    return palette;
}

void ApplyFixedFormLook(QWidget* form, QSize clientSize) {
    form->setWindowIcon(ApplicationIcon());
    form->setFixedSize(clientSize);
    form->setPalette(FixedFormPalette());
    form->setFont(GothicFont(12));
}
