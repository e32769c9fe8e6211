/*
 * Paints a text and a symbol side by side without a button frame, and asks for just the room they
 * take. sizeHint and paintEvent work out the widths separately from the same font, gap and chevron
 * size, so a change to one must be repeated in the other.
 */
#include "peek/LearningPeekExpandButton.h"

#include "kit/PanelColors.h"
#include "peek/LearningPeekTextStyles.h"

#include <QPainter>

namespace mirvel {
namespace {

constexpr int chevronSpacing = 3;

}  // namespace

LearningPeekExpandButton::LearningPeekExpandButton(const QString& title, const QString& symbol,
                                                   std::function<void()> action, QWidget* parent)
    : PanelSymbolButton(symbol, std::move(action), parent) {
    setText(title);
    setFont(learningPeekTextStyles::expandControl().font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LearningPeekExpandButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int chevron = learningPeekTextStyles::expandChevronSize;
    // A text 30 pixels wide asks for 30 + 3 + 10 = 43; the height is that of the taller part.
    return {metrics.horizontalAdvance(text()) + chevronSpacing + chevron, std::max(metrics.height(), chevron)};
}

void LearningPeekExpandButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = panelColors::secondary(palette());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    painter.setPen(color);
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    const int chevron = learningPeekTextStyles::expandChevronSize;
    const QRectF chevronFrame(textWidth + chevronSpacing, 0, chevron, height());
    paintSymbol(painter, chevronFrame, color, chevron);
    if (hasFocus()) {
        painter.setPen(QPen(panelColors::blue(palette()), 1));
        // A one-pixel outline reaches one pixel past its rectangle's width and height, so without
        // this the right and bottom edges would be cut off.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace mirvel
