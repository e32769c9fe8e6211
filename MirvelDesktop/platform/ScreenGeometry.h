#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace mirvel {

// Places on the screens, in logical pixels, in the space the placement rules are written in:
// the origin at the bottom-left corner of the primary screen and y growing upwards. Only
// ScreenSpace converts to and from the window system's own coordinates.
struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
    double width = 0;
    double height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double midX() const { return x + width / 2; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    double midY() const { return y + height / 2; }
    ScreenSize size() const { return {width, height}; }

    // The mouse-in-rectangle test of this space: a mouse location names the pixel below and
    // to the right of it, so the left and top edges belong to the rectangle, the right and
    // bottom edges to its neighbours.
    bool containsMouse(ScreenPoint point) const {
        return point.x >= minX() && point.x < maxX() && point.y > minY() && point.y <= maxY();
    }

    double intersectionArea(const ScreenRect& other) const {
        const double w = std::min(maxX(), other.maxX()) - std::max(minX(), other.minX());
        const double h = std::min(maxY(), other.maxY()) - std::max(minY(), other.minY());
        return w > 0 && h > 0 ? w * h : 0;
    }

    bool operator==(const ScreenRect&) const = default;
};

// The window system's coordinates (y growing downwards from the top of the virtual desktop)
// mirrored about the primary screen's bottom edge: the one conversion between the two spaces.
class ScreenSpace {
public:
    // The primary screen's bottom edge in window-system coordinates (its top plus its height).
    explicit ScreenSpace(int primaryBottom) : primaryBottom_(primaryBottom) {}

    ScreenRect fromWindowGeometry(const QRect& rect) const {
        return {double(rect.x()), double(primaryBottom_ - rect.y() - rect.height()), double(rect.width()),
                double(rect.height())};
    }
    // Rounded to whole logical pixels.
    QRect toWindowGeometry(const ScreenRect& rect) const {
        const int width = int(std::lround(rect.width));
        const int height = int(std::lround(rect.height));
        return {int(std::lround(rect.x)), int(std::lround(primaryBottom_ - rect.y - rect.height)), width, height};
    }
    // A pointer position names the pixel it is on; in this space that pixel's top-left corner.
    ScreenPoint fromWindowPoint(const QPoint& point) const {
        return {double(point.x()), double(primaryBottom_ - point.y())};
    }

private:
    int primaryBottom_;
};

}  // namespace mirvel
