#pragma once
// Message boxes that show their whole caption. A box is as wide as its text needs, and for a
// short text that leaves the window manager too little title bar for the caption ("Q...ne"):
// the box is widened to what the caption needs.

#include <QMessageBox>
#include <QString>

class QFont;

namespace quorvane {

// The application title taken from the executable's file name: the name up to its first
// full stop, its first letter in upper case and the rest in lower case ("quorvane" -> "Quorvane").
// It is the caption of every message box.
QString TitleFromExecutableName(const QString& fileName);
// The title of the program running now.
QString ApplicationTitle();

// The width a title bar needs to show `caption` in `font`: the text set in bold (title bars
// often are) with a margin, and room for the window's icon and its buttons.
int CaptionWidth(const QString& caption, const QFont& font);

// Widens `box` to CaptionWidth of its window title. Call it once the texts are set.
void FitCaption(QMessageBox& box);

// A modal box over `parent` with the application title as caption, one OK button
// and `icon`; returns when it is closed.
void ShowCaptionedBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                      const QString& details = {});

} // namespace quorvane
