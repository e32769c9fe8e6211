/*
 * Paints a fixed-size button entirely from its look, and tracks whether focus came from the
 * keyboard to decide on a ring. Changes of look or focus only schedule a repaint; pressing darkens
 * the fill.
 */
#include "onboarding/OnboardingButton.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelSymbols.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 7;
constexpr int symbolSize = 13;
constexpr int symbolSpacing = 8;

}  // namespace

OnboardingButton::OnboardingButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)) {
    setText(text);
    setFont(look_.font);
    // These are the class's own constants, which hide QWidget's width() and height() here.
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// An equal look returns early and causes no repaint. The font has to be set again, because the
// text is measured and drawn with the widget's font.
void OnboardingButton::setLook(Look look) {
    if (look == look_) return;
    look_ = std::move(look);
    setFont(look_.font);
    update();
}

void OnboardingButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QColor fill = look_.fill;
    if (isDown()) fill = fill.darker(112);
    paintContinuousRoundedRect(painter, frame, cornerRadius, fill, look_.border);
    if (showsFocusRing_) {
        painter.setPen(QPen(look_.label, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring lies 2 pixels inside the frame, so its radius shrinks by 2 as well, to 5, and
        // stays parallel to the edge.
        painter.drawPath(continuousRoundedRect(frame.adjusted(2, 2, -2, -2), cornerRadius - 2));
    }

    const QFontMetricsF metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(text());
    const bool hasSymbol = !look_.symbol.isEmpty();
    const qreal contentWidth = textWidth + (hasSymbol ? symbolSize + symbolSpacing : 0);
    // Symbol, gap and text are centred as one block: a text 79 wide makes 79 + 13 + 8 = 100, so
    // the symbol starts at 66 - 50 = 16 and the text at 37.
    qreal x = frame.center().x() - contentWidth / 2;
    if (hasSymbol) {
        panelSymbols::paintCentered(painter, QRectF(x, frame.top(), symbolSize, frame.height()), look_.symbol,
                                    look_.label, symbolSize, devicePixelRatioF());
        x += symbolSize + symbolSpacing;
    }
    painter.setPen(look_.label);
    // The extra pixel keeps fractional text widths from being clipped.
    painter.drawText(QRectF(x, frame.top(), textWidth + 1, frame.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void OnboardingButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    // Focus by click, shortcut or window activation leaves the ring off.
    showsFocusRing_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void OnboardingButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    showsFocusRing_ = false;
    update();
}

}  // namespace mirvel
