#pragma once
// The fixed look the two windows share: the fonts, the button pictures, the application icon
// and title, text colours and placing a window at the centre of the screen.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QString>

class QWidget;

// The Japanese proportional Gothic face of the windows, in pixel size.
QFont GothicFont(int pixelSize);
// The Arial face of captions and buttons, in pixel size.
QFont ArialFont(int pixelSize);
// Maps the two requested faces onto installed ones with matching metrics (IPAPGothic for the
// Japanese P-Gothic, Liberation Sans for Arial, Liberation Serif for Times New Roman).
void InstallFontSubstitutions();

// The green check mark of OK buttons and the open door of Close buttons.
QIcon CheckMarkGlyph();
QIcon DoorGlyph();

// The 32 x 32 picture of the program, in sixteen colours.
QImage ApplicationIconImage();
QIcon ApplicationIcon();

// The designed colours of the two forms, the same under any desktop theme: the light grey
// button face, black window text and white edit fields. Their blue and red captions are
// chosen for this background, and a dark theme's grey would leave them unreadable.
QColor ButtonFaceColour();
QPalette FixedFormPalette();

// The look both forms share: a fixed client area, the fixed palette on the button-face
// background, the window font and the application icon.
void ApplyFixedFormLook(QWidget* form, QSize clientSize);

// Moves a top-level window so that its frame is centred on its screen.
void CentreOnScreen(QWidget* window);

// Sets the foreground colour of a widget's text.
void SetTextColour(QWidget* widget, const QColor& colour);
