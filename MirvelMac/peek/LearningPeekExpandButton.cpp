/*
 * Draws a text button with a symbol after its title and runs an action on a click. QAbstractButton
 * holds the title, and this class the symbol. sizeHint and paintEvent work out the same row of
 * text, gap and chevron from the same font, so they must change together: the fixed size policy
 * makes the hint the size a layout gives.
 */
#include "peek/LearningPeekExpandButton.h"

#include "panel/kit/PanelColors.h"
#include "panel/kit/PanelSymbols.h"
#include "peek/LearningPeekTextStyles.h"

#include <QPainter>

namespace mirvel {
namespace {

constexpr int chevronSpacing = 3;

}  // namespace

LearningPeekExpandButton::LearningPeekExpandButton(const QString& title, const QString& symbol,
                                                   std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(title);
    setFont(learningPeekTextStyles::expandControl().font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The connection owns the action, so no member is needed. Calling an empty std::function would
    // throw, hence the check.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

QSize LearningPeekExpandButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int chevron = learningPeekTextStyles::expandChevronSize;
    // A text 40 wide with a chevron of 8 asks for 40 + 3 + 8 = 51; the taller of the two sets the
    // height.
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
    // Spans the full height, as the text's rectangle does, so both are centred on the same line.
    const QRectF chevronFrame(textWidth + chevronSpacing, 0, chevron, height());
    panelSymbols::paintCentered(painter, chevronFrame, symbol_, color, chevron, devicePixelRatioF());
    if (hasFocus()) {
        painter.setPen(QPen(panelColors::blue(palette()), 1));
        // A one-pixel outline reaches one pixel beyond the rectangle's right and bottom, so both
        // are pulled in.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace mirvel
