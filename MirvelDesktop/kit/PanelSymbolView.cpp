/*
 * Paints one symbol in a square whose size is set at construction. The setters only store what to
 * draw and ask for a repaint; the paint then works out the colour and uses it for both badge and
 * symbol.
 */
#include "kit/PanelSymbolView.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"
#include "kit/PanelSymbols.h"

#include <QPainter>

namespace mirvel {

PanelSymbolView::PanelSymbolView(const QString& symbol, int symbolSize, int frameSize, PanelTint tint, QWidget* parent)
    : QWidget(parent), symbol_(symbol), symbolSize_(symbolSize), tint_(std::move(tint)) {
    setFixedSize(frameSize, frameSize);
}

void PanelSymbolView::setBadge(Badge badge) {
    badge_ = badge;
    update();
}

void PanelSymbolView::setSymbol(const QString& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void PanelSymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The tint is called on each paint without a check, so it must hold a function.
    const QColor color = tint_(palette());
    // A default badge has opacity 0 and is skipped.
    if (badge_.fillOpacity > 0) {
        const QColor fill = panelColors::withOpacity(color, badge_.fillOpacity);
        paintContinuousRoundedRect(painter, rect(), badge_.cornerRadius, fill, Qt::transparent);
    }
    panelSymbols::paintCentered(painter, rect(), symbol_, color, symbolSize_, devicePixelRatioF());
}

}  // namespace mirvel
