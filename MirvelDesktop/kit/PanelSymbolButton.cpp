/*
 * Holds a button's symbol and action: a click calls the action, and a subclass's painting draws
 * the current symbol through paintSymbol.
 */
#include "kit/PanelSymbolButton.h"

#include "kit/PanelSymbols.h"

namespace mirvel {

PanelSymbolButton::PanelSymbolButton(const QString& symbol, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), action_(std::move(action)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty action makes the button do nothing; calling an empty std::function would throw.
        if (action_) action_();
    });
}

void PanelSymbolButton::showSymbol(const QString& symbol) {
    symbol_ = symbol;
    // The symbol is read only while painting, so the change shows once this repaint comes.
    update();
}

void PanelSymbolButton::paintSymbol(QPainter& painter, const QRectF& frame, const QColor& color, int logicalSize) const {
    panelSymbols::paintCentered(painter, frame, symbol_, color, logicalSize, devicePixelRatioF());
}

}  // namespace mirvel
