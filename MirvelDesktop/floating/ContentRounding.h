#pragma once

class QWidget;

namespace mirvel {

// Rounds the corners of the window and of the view it hosts (radius 20) and clips everything
// inside to them, following every later resize. The clip is a window shape, so it holds with
// and without a compositor.
void applyContentRounding(QWidget& window, QWidget& view);

}  // namespace mirvel
