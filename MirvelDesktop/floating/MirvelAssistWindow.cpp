#include "floating/MirvelAssistWindow.h"

namespace mirvel {

MirvelAssistWindow::MirvelAssistWindow(QSize contentSize, WindowFill fill)
    : FloatingWindowWidget(Qt::Window | Qt::FramelessWindowHint, contentSize, fill, true) {}

}  // namespace mirvel
