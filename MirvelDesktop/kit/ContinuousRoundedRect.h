#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace mirvel {

// A rounded rectangle whose corners ease into the straight edges instead of meeting them with
// the kink of a circular arc (continuous corners).
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// Fills the shape and strokes a 1-px border inside its outline; a transparent colour draws
// nothing of that part.
void paintContinuousRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                                const QColor& border);

}  // namespace mirvel
