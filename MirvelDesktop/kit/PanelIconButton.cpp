/*
 * Draws a round symbol button in layers: a faint circle that follows the pointer state, the
 * symbol, then a ring while it has the focus. The base class holds the symbol and the action.
 */
#include "kit/PanelIconButton.h"

#include "kit/PanelColors.h"

#include <QPainter>

namespace mirvel {
namespace {

constexpr int buttonSide = 22;
constexpr int symbolSize = 11;

}  // namespace

PanelIconButton::PanelIconButton(const QString& symbol, const QString& tooltip, std::function<void()> action,
                                 QWidget* parent)
    : PanelSymbolButton(symbol, std::move(action), parent) {
    setFixedSize(buttonSide, buttonSide);
    // The base class already has the symbol; this call adds the tooltip and accessible name.
    setSymbol(symbol, tooltip);
}

void PanelIconButton::setSymbol(const QString& symbol, const QString& tooltip) {
    showSymbol(symbol);
    setToolTip(tooltip);
    // There is no visible text, so the tooltip also names the button for screen readers.
    setAccessibleName(tooltip);
}

QSize PanelIconButton::sizeHint() const { return {buttonSide, buttonSide}; }

void PanelIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The faint circle darkens a little under the pointer and when pressed.
    const qreal circleOpacity = isDown() ? 0.14 : underMouse() ? 0.09 : 0.05;
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColors::primary(palette(), circleOpacity));
    painter.drawEllipse(QRectF(rect()));
    paintSymbol(painter, rect(), panelColors::primary(palette()), symbolSize);
    if (hasFocus()) {
        painter.setPen(QPen(panelColors::blue(palette()), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 px pen, so the ring's outer edge stays inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

}  // namespace mirvel
