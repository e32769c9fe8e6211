#pragma once

#include <Qt>

class QWidget;

namespace mirvel {

// Brings a top-level window to the user: shown if hidden, restored if minimised (keeping a
// maximised or full-screen state), raised above the other windows and given the focus. A window
// already shown stays where it is: it is never hidden and shown again.
void bringToFront(QWidget& window);

// Sets or clears one of a top-level window's flags. A shown window changes in place: the widget's
// own flag setter would recreate the native window and hide it.
void setWindowFlagInPlace(QWidget& window, Qt::WindowType flag, bool on);

// Keeps a top-level window above the normal windows, or puts it back among them, in place.
void setKeptAbove(QWidget& window, bool keptAbove);

}  // namespace mirvel
