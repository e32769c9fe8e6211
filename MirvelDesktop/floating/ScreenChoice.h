#pragma once

#include "floating/FloatingWindow.h"
#include "platform/Screens.h"

#include <optional>

namespace mirvel {

// The screen whose frame holds the pointer, else the main screen, else the first one.
std::optional<DisplayScreen> screenUnderMouse(const Screens& screens);

// The screen a window frame (in ScreenGeometry's space) lies on: the one it overlaps most.
std::optional<DisplayScreen> screenOf(const ScreenRect& frame, const Screens& screens);

// Where the assist panel opens: a shown panel stays on its screen, a hidden one opens where
// the pointer is.
std::optional<DisplayScreen> preferredScreen(const FloatingWindow& window, const Screens& screens);

}  // namespace mirvel
