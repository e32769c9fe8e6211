/*
 * Draws a round, fixed-size button with one centred symbol and runs a stored action on a click.
 * The constructor sets the first symbol through setSymbol, which can be called again later to swap
 * symbol and tooltip together. Painting reads the symbol, the palette and the pointer state
 * afresh, so a change needs only a repaint to show.
 */
#include "panel/kit/PanelIconButton.h"

#include "panel/kit/PanelColors.h"
#include "panel/kit/PanelSymbols.h"

#include <QPainter>

namespace mirvel {
namespace {

constexpr int buttonSide = 22;
constexpr int symbolSize = 11;

}  // namespace

PanelIconButton::PanelIconButton(const QString& symbol, const QString& tooltip, std::function<void()> action,
                                 QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)) {
    setFixedSize(buttonSide, buttonSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the pointer enters or leaves; without it the opacity picked from
    // underMouse() could stay stale on screen.
    setAttribute(Qt::WA_Hover);
    setSymbol(symbol, tooltip);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void PanelIconButton::setSymbol(const QString& symbol, const QString& tooltip) {
    symbol_ = symbol;
    setToolTip(tooltip);
    // The button carries no text, so a screen reader needs the tooltip as its name.
    setAccessibleName(tooltip);
    update();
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
    panelSymbols::paintCentered(painter, rect(), symbol_, panelColors::primary(palette()), symbolSize,
                                devicePixelRatioF());
    if (hasFocus()) {
        painter.setPen(QPen(panelColors::blue(palette()), 1.5));
        painter.setBrush(Qt::NoBrush);
        // A 1.5 wide pen is centred on its path, so an inset of half that, 0.75, keeps the ring
        // inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

}  // namespace mirvel
