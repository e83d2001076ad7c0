#pragma once
// The window that shows a file, chosen by what the file holds rather than by its name: a
// study's summary (its header) gets a study window, anything else is read as a result file.

#include <QByteArray>
#include <QString>

class QWidget;

namespace quorvane {

class ViewerWindow;

// Reads the file and builds its window (not yet shown). nullptr, with the reason in `error`
// in words a user can act on, when the file cannot be read as either.
ViewerWindow* OpenViewerWindow(const QByteArray& nativePath, QWidget* parent, QString* error);

} // namespace quorvane
