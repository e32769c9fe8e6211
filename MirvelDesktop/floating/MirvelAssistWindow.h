#pragma once

#include "floating/FloatingWindowWidget.h"

namespace mirvel {

// An ordinary window at the normal level, listed like any other: the assist panel lives in it
// when the user keeps the panel open after it loses the focus.
class MirvelAssistWindow final : public FloatingWindowWidget {
    Q_OBJECT

public:
    MirvelAssistWindow(QSize contentSize, WindowFill fill, std::shared_ptr<WindowingSystem> windowing);
};

}  // namespace mirvel
