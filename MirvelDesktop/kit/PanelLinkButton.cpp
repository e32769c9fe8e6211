/*
 * Sizes and paints a symbol followed by a text, both measured from the button's font, so size hint
 * and painting have to agree on symbol side and gap.
 */
#include "kit/PanelLinkButton.h"

#include "kit/PanelColors.h"

#include <QPainter>

namespace mirvel {
namespace {

constexpr int gap = 6;

// The symbol is a square as tall as the font's ascent, so it grows with the text.
int symbolSide(const QFont& font) { return QFontMetrics(font).ascent(); }

}  // namespace

PanelLinkButton::PanelLinkButton(const QString& symbol, const QString& text, const QFont& font,
                                 std::function<void()> action, QWidget* parent)
    : PanelSymbolButton(symbol, std::move(action), parent) {
    setText(text);
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PanelLinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // With an ascent of 12 and a text 80 wide, the width is 12 + 6 + 80 + 2 = 100.
    return {symbolSide(font()) + gap + metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void PanelLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = panelColors::blue(palette());
    if (isDown()) color = color.darker(125);
    const int side = symbolSide(font());
    paintSymbol(painter, QRectF(0, (height() - side) / 2.0, side, side), color, side);
    QFont textFont = font();
    // Keyboard focus has no ring here; the underline shows it.
    textFont.setUnderline(underMouse() || hasFocus());
    painter.setFont(textFont);
    painter.setPen(color);
    painter.drawText(rect().adjusted(side + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace mirvel
