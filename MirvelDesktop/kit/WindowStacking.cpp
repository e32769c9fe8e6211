/*
 * Raises windows and changes their flags while they stay on screen.
 */
#include "kit/WindowStacking.h"

#include <QWidget>
#include <QWindow>

namespace mirvel {

void bringToFront(QWidget& window) {
    // Only the minimized bit is cleared, so a window maximized before comes back maximized.
    if (window.isMinimized()) window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

void setWindowFlagInPlace(QWidget& window, Qt::WindowType flag, bool on) {
    Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(flag) == on) return;
    flags.setFlag(flag, on);
    // Calling setWindowFlags on a shown window hides it. Once a native window exists, the flag is
    // set on that directly, and overrideWindowFlags keeps the widget's own record in step.
    if (QWindow* handle = window.windowHandle()) {
        window.overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

void setKeptAbove(QWidget& window, bool keptAbove) { setWindowFlagInPlace(window, Qt::WindowStaysOnTopHint, keptAbove); }

}  // namespace mirvel
