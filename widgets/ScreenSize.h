#pragma once
// How large a window or dialog opens: as large as it asks, but never larger than the screen it
// is on (a laptop screen, a desktop scaled by 150 %), and a little lower than it, so that its
// title bar and buttons are in reach and a window placed a step down still shows its bottom.

#include <QScreen>
#include <QSize>
#include <QWidget>

namespace quorvane {

inline QSize BoundedByScreen(const QWidget* widget, QSize wanted) {
    if (const QScreen* screen = widget->screen()) {
        const QSize available = screen->availableGeometry().size();
        wanted =
            wanted.boundedTo(QSize(available.width() * 96 / 100, available.height() * 88 / 100));
    }
    return wanted;
}

} // namespace quorvane
