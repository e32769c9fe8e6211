#pragma once

#include "floating/FloatingWindowWidget.h"

namespace mirvel {

// A floating panel above ordinary windows that comes up without taking the keyboard focus
// from the application the user works in, and that the desktop lists in no task bar. The
// assist panel uses it in its transient mode; the learning peek in its borderless form, which
// is not movable by its background until the peek makes it so.
class MirvelFloatingPanel final : public FloatingWindowWidget {
    Q_OBJECT

public:
    MirvelFloatingPanel(QSize contentSize, bool borderless, WindowFill fill, std::shared_ptr<WindowingSystem> windowing);
};

}  // namespace mirvel
