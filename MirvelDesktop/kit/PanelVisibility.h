#pragma once

class QWidget;

namespace mirvel {

// Shows or hides a part of a view whether or not it sits in its parent yet: a widget without a
// parent is never shown as a window of its own, only marked to appear once a layout places it.
// A hidden part takes no room and no spacing in its layout.
void setPresent(QWidget& widget, bool present);

}  // namespace mirvel
