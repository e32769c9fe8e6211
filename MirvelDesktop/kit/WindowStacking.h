#pragma once

class QWidget;

namespace mirvel {

// Brings a top-level window to the user: shown if hidden, restored if minimised (keeping a
// maximised or full-screen state), raised above the other windows and given the focus. A window
// already shown stays where it is: it is never hidden and shown again.
void bringToFront(QWidget& window);

// Keeps a top-level window above the normal windows, or puts it back among them. A shown window
// changes in place: the widget's own flag setter would recreate the native window and hide it.
void setKeptAbove(QWidget& window, bool keptAbove);

}  // namespace mirvel
