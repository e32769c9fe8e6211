#include "kit/WindowStacking.h"

#include <QWidget>
#include <QWindow>

namespace mirvel {

void bringToFront(QWidget& window) {
    if (window.isMinimized()) window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

void setKeptAbove(QWidget& window, bool keptAbove) {
    Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == keptAbove) return;
    flags.setFlag(Qt::WindowStaysOnTopHint, keptAbove);
    if (QWindow* handle = window.windowHandle()) {
        window.overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

}  // namespace mirvel
