/*
 * Draws a bar in a tint computed from the current palette at each paint; the corner radius is half
 * the width, 1.5 px, which makes both ends semicircles.
 */
#include "library/LibraryQuoteBar.h"

#include <QPainter>

namespace mirvel {

LibraryQuoteBar::LibraryQuoteBar(PanelTint tint, QWidget* parent) : QWidget(parent), tint_(std::move(tint)) {
    setFixedWidth(3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void LibraryQuoteBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_(palette()));
    painter.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
}

}  // namespace mirvel
