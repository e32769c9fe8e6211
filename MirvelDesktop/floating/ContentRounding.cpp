/*
 * Attaches a mask-keeping event filter to the window and to its view, each rebuilding its own
 * widget's shape after a resize.
 */
#include "floating/ContentRounding.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 20;

// Keeps the widget's mask the rounded rectangle of its current size.
class RoundedCornerMask final : public QObject {
public:
    // The widget is also the parent, so it deletes this filter and the reference cannot outlive
    // it.
    explicit RoundedCornerMask(QWidget& widget) : QObject(&widget), widget_(widget) {
        widget.installEventFilter(this);
        update();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) update();
        // Returning false lets the resize go on to the widget.
        return false;
    }

private:
    void update() {
        QPainterPath path;
        path.addRoundedRect(QRectF(widget_.rect()), cornerRadius, cornerRadius);
        // The curve is flattened to whole-pixel points, since a region has no partial coverage.
        widget_.setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    QWidget& widget_;
};

}  // namespace

void applyContentRounding(QWidget& window, QWidget& view) {
    new RoundedCornerMask(window);
    new RoundedCornerMask(view);
}

}  // namespace mirvel
