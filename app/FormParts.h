#pragma once
// Pieces shared by the two windows: the bevelled panel, the fonts, the button pictures, the
// application icon and title, and placing a window at the centre of the screen.

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

// A flat panel framed by up to two one-line bevels (outer at the edge, inner inside it),
// each raised (light above and left, dark below and right) or lowered; an optional caption
// is drawn centred.
class BevelPanel : public QWidget {
public:
    enum class Bevel { None, Raised, Lowered };

    BevelPanel(Bevel inner, Bevel outer, int bevelWidth, QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }
    // Width of the frame drawn by the bevels on each side, in pixels.
    int frameWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel inner_;
    Bevel outer_;
    int bevelWidth_;
    QString caption_;
};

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
