/*
 * Picks a screen by pointer position or by overlap with a window. preferredScreen tries the
 * overlap for a shown window and falls back to the pointer's screen. The result is empty only when
 * no screen can be found.
 */
#include "floating/ScreenChoice.h"

namespace mirvel {

std::optional<DisplayScreen> screenUnderMouse(const Screens& screens) {
    const ScreenPoint mouse = screens.mouseLocation();
    const auto all = screens.screens();
    for (const auto& screen : all) {
        if (screen.frame.containsMouse(mouse)) return screen;
    }
    if (auto main = screens.mainScreen()) return main;
    if (!all.empty()) return all.front();
    return std::nullopt;
}

std::optional<DisplayScreen> screenOf(const ScreenRect& frame, const Screens& screens) {
    std::optional<DisplayScreen> best;
    double bestArea = 0;
    for (const auto& screen : screens.screens()) {
        const double area = screen.frame.intersectionArea(frame);
        // The strict comparison keeps the first screen on a tie, and yields none when nothing
        // overlaps.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

std::optional<DisplayScreen> preferredScreen(const FloatingWindow& window, const Screens& screens) {
    if (window.isShown()) {
        // A shown window lying outside every screen falls through to the pointer's screen.
        if (auto own = screenOf(screens.space().fromWindowGeometry(window.frame()), screens)) return own;
    }
    return screenUnderMouse(screens);
}

}  // namespace mirvel
