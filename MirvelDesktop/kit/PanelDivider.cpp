/*
 * Draws a one-pixel rule as wide as its layout allows, taking the colour from the palette at each
 * paint.
 */
#include "kit/PanelDivider.h"

#include "kit/PanelColors.h"

#include <QPainter>

namespace mirvel {

PanelDivider::PanelDivider(qreal opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), panelColors::primary(palette(), opacity_));
}

}  // namespace mirvel
