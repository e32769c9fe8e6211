#include "kit/ContinuousRoundedRect.h"

#include <QPainter>

#include <algorithm>

namespace mirvel {
namespace {

// Each corner's curve starts this many radii from the corner and pulls towards it; together the
// two give the smooth, squircle-like corner instead of a circular arc.
constexpr qreal curveReach = 1.28;
constexpr qreal controlPull = 0.45;

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    const qreal reach = std::min({radius * curveReach, rect.width() / 2, rect.height() / 2});
    if (reach <= 0) {
        path.addRect(rect);
        return path;
    }
    const qreal control = reach * controlPull / curveReach;
    const qreal left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    path.moveTo(left + reach, top);
    path.lineTo(right - reach, top);
    path.cubicTo(right - control, top, right, top + control, right, top + reach);
    path.lineTo(right, bottom - reach);
    path.cubicTo(right, bottom - control, right - control, bottom, right - reach, bottom);
    path.lineTo(left + reach, bottom);
    path.cubicTo(left + control, bottom, left, bottom - control, left, bottom - reach);
    path.lineTo(left, top + reach);
    path.cubicTo(left, top + control, left + control, top, left + reach, top);
    path.closeSubpath();
    return path;
}

void paintContinuousRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                                const QColor& border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0) painter.fillPath(continuousRoundedRect(rect, radius), fill);
    if (border.alpha() > 0) {
        // A 1-px line drawn inside the outline: stroke the shape inset by half the line.
        painter.setPen(QPen(border, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max<qreal>(radius - 0.5, 0)));
    }
    painter.restore();
}

}  // namespace mirvel
