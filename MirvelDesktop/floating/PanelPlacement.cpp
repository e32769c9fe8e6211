/*
 * Computes a panel frame that fits the chosen screen and applies it to the window. placePanel
 * picks the screen, converts a shown window's geometry into screen space and passes it to
 * clampPlacement. The result is converted back for the window, and logged if it was adjusted.
 */
#include "floating/PanelPlacement.h"

#include "floating/ScreenChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace mirvel {
namespace {

std::string describe(ScreenSize size) {
    char text[64];
    std::snprintf(text, sizeof text, "w %.1f, h %.1f", size.width, size.height);
    return text;
}

std::string describe(const ScreenRect& rect) {
    char text[128];
    std::snprintf(text, sizeof text, "x %.1f, y %.1f, w %.1f, h %.1f", rect.x, rect.y, rect.width, rect.height);
    return text;
}

// When the range is empty, the low edge wins: a width of 1 in an available width of 0 gives high =
// low - 1.
double clampedOrigin(double start, double low, double high) {
    return high < low ? low : std::min(high, std::max(low, start));
}

}  // namespace

PanelPlacement clampPlacement(ScreenSize requested, std::optional<ScreenRect> current, const ScreenRect& visibleFrame) {
    // The margin shrinks on tiny frames so the available size stays at zero or above: a width of
    // 20 gives dx = 10 and leaves 0.
    const double dx = std::min(12.0, std::max(0.0, visibleFrame.width / 2));
    const double dy = std::min(12.0, std::max(0.0, visibleFrame.height / 2));
    const ScreenRect available{visibleFrame.x + dx, visibleFrame.y + dy, visibleFrame.width - 2 * dx,
                               visibleFrame.height - 2 * dy};

    const double width = std::min(std::max(1.0, available.width), std::max(1.0, requested.width));
    const double height = std::min(std::max(1.0, available.height), std::max(1.0, requested.height));
    // On a 1920-wide frame at 0, the available range is 12 to 1908. A hidden panel 400 wide starts
    // at 960 - 200 = 760; one shown at 1700 is pulled back to 1508.
    const double startX = current ? current->x : available.midX() - width / 2;
    const double startY = current ? current->y : available.midY() - height / 2;
    const double x = clampedOrigin(startX, available.minX(), available.maxX() - width);
    const double y = clampedOrigin(startY, available.minY(), available.maxY() - height);

    // Differences under half a unit do not count as an adjustment, and neither does centring a
    // panel that had no origin.
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    const bool kept = near(width, requested.width) && near(height, requested.height) &&
                      (!current || (near(x, current->x) && near(y, current->y)));
    return {{x, y, width, height}, available, !kept};
}

void placePanel(FloatingWindow& window, ScreenSize requestedContentSize, const Screens& screens, const Logger& logger) {
    const ScreenSpace space = screens.space();
    const auto screen = preferredScreen(window, screens);
    // Without any screen there is neither a main screen nor one the window is on.
    const ScreenRect visibleFrame = screen ? screen->visibleFrame : ScreenRect{};
    // A hidden window's old frame is ignored, which is what makes it open centred.
    const std::optional<ScreenRect> current =
        window.isShown() ? std::optional(space.fromWindowGeometry(window.frame())) : std::nullopt;

    const PanelPlacement placement = clampPlacement(requestedContentSize, current, visibleFrame);
    // The size is locked before the frame is set, because the lock from an earlier placement would
    // hold the window to its old size.
    window.lockContentSize(QSize(int(std::lround(placement.frame.width)), int(std::lround(placement.frame.height))));
    window.setFrame(space.toWindowGeometry(placement.frame));

    if (placement.adjusted) {
        // The windows have no decorations, so frame and content sizes are one.
        logger.debug("Clamped assist panel placement. Requested content size: " + describe(requestedContentSize) +
                     ". Requested frame size: " + describe(requestedContentSize) +
                     ". Final content size: " + describe(placement.frame.size()) +
                     ". Final frame: " + describe(placement.frame) + ". Visible frame: " + describe(visibleFrame) +
                     ". Screen: " + (screen ? screen->localizedName : std::string("unknown")) + ".");
    }
}

}  // namespace mirvel
