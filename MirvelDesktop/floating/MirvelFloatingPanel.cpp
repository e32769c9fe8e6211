#include "floating/MirvelFloatingPanel.h"

namespace mirvel {

MirvelFloatingPanel::MirvelFloatingPanel(QSize contentSize, bool borderless, WindowFill fill)
    : FloatingWindowWidget(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, contentSize, fill,
                           !borderless) {}

}  // namespace mirvel
