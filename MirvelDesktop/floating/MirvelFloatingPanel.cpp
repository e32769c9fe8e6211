/*
 * Builds a frameless tool window kept on top; `borderless` changes no window flag, only whether
 * dragging the background moves it.
 */
#include "floating/MirvelFloatingPanel.h"

namespace mirvel {

MirvelFloatingPanel::MirvelFloatingPanel(QSize contentSize, bool borderless, WindowFill fill,
                                         std::shared_ptr<WindowingSystem> windowing)
    : FloatingWindowWidget(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, contentSize, fill,
                           !borderless, std::move(windowing)) {}

}  // namespace mirvel
