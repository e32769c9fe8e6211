/*
 * Builds a frameless ordinary window that can be dragged by its background from the start.
 */
#include "floating/MirvelAssistWindow.h"

namespace mirvel {

MirvelAssistWindow::MirvelAssistWindow(QSize contentSize, WindowFill fill, std::shared_ptr<WindowingSystem> windowing)
    : FloatingWindowWidget(Qt::Window | Qt::FramelessWindowHint, contentSize, fill, true, std::move(windowing)) {}

}  // namespace mirvel
