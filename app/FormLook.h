#pragma once
// The fixed look the two windows share: the fonts, the button pictures, the application icon
// and title, text colours and placing a window at the centre of the screen.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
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

// The look both forms share: a fixed client area, the button-face background, the window
// font and the application icon.
void ApplyFixedFormLook(QWidget* form, QSize clientSize);

// The application title taken from the executable's file name: the name up to its first
// full stop, its first letter in upper case and the rest in lower case ("quorvane" -> "Quorvane").
QString TitleFromExecutableName(const QString& fileName);

// Moves a top-level window so that its frame is centred on its screen.
void CentreOnScreen(QWidget* window);

// Sets the foreground colour of a widget's text.
void SetTextColour(QWidget* widget, const QColor& colour);
