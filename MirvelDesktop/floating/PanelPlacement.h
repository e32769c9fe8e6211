#pragma once

#include "floating/FloatingWindow.h"
#include "platform/Log.h"
#include "platform/Screens.h"

#include <optional>

namespace mirvel {

// Where a panel goes on a screen, in ScreenGeometry's space: its frame, the rectangle it had
// to fit in, and whether the request had to change.
struct PanelPlacement {
    ScreenRect frame;
    ScreenRect available;
    bool adjusted = false;
    bool operator==(const PanelPlacement&) const = default;
};

// Fits the requested size into the visible frame less a 12-pixel margin (at most half the
// frame): the size never grows and never drops below 1. A hidden panel is centred; a shown one
// keeps its origin, pulled back inside.
PanelPlacement clampPlacement(ScreenSize requested, std::optional<ScreenRect> current, const ScreenRect& visibleFrame);

// Places the assist panel on its preferred screen at the requested content size and locks that
// size; a placement that had to change the request is logged.
void placePanel(FloatingWindow& window, ScreenSize requestedContentSize, const Screens& screens, const Logger& logger);

}  // namespace mirvel
