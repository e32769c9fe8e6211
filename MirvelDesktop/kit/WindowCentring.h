#pragma once

class QWidget;

namespace mirvel {

// Moves a top-level window so that its frame is centred in the free area of its screen (the
// primary screen while it has none).
void centreOnScreen(QWidget& window);

}  // namespace mirvel
