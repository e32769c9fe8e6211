/*
 * Centres a window by its current frame size, so any resizing must come first.
 */
#include "kit/WindowCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace mirvel {

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // For a window, move() takes the frame's corner, not the client area's.
    window.move(frame.topLeft());
}

}  // namespace mirvel
