/*
 * Draws a bullet beside a content widget and turns the row into a button while an action is set.
 * setAction() is the one place that switches between the two modes, and the event handlers ask
 * hasAction() before they react as a button. Pointer and focus events end in updateHighlight(),
 * which runs the fade; each step of the fade asks for a repaint, and paintEvent() reads the
 * current value from the animation.
 */
#include "panel/views/AssistPanelEditorialOptionRow.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace mirvel {
namespace {

constexpr int sidePadding = 12;
constexpr int bulletSize = 4;
constexpr int bulletGap = 10;
constexpr int bulletTop = 8;
constexpr qreal cornerRadius = 12;

}  // namespace

// `content` must not be null, as setAction() is already called on it here. The layout makes the
// row its parent, so the row deletes it.
AssistPanelEditorialOptionRow::AssistPanelEditorialOptionRow(qreal bulletOpacity, int verticalPadding,
                                                             QWidget* content, QWidget* parent)
    : QWidget(parent), bulletOpacity_(bulletOpacity), verticalPadding_(verticalPadding), content_(content) {
    // The left margin is 12 + 4 + 10 = 26, while the bullet is painted from x = 12 to 16.
    auto* row = new QHBoxLayout(this);
    // The bullet is drawn in the left padding; the content starts where the bullet's gap ends.
    row->setContentsMargins(sidePadding + bulletSize + bulletGap, verticalPadding, sidePadding, verticalPadding);
    row->setSpacing(0);
    row->addWidget(content_, 1, Qt::AlignTop);
    highlight_.setDuration(120);
    highlight_.setEasingCurve(QEasingCurve::InOutQuad);
    highlight_.setStartValue(0.0);
    highlight_.setEndValue(1.0);
    connect(&highlight_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Starts as plain content. The fade stands at 0 and nothing is lit, so updateHighlight()
    // returns before starting an animation.
    setAction({});
}

void AssistPanelEditorialOptionRow::setAction(std::function<void()> action) {
    action_ = std::move(action);
    const bool clickable = hasAction();
    // A clickable row takes every click and the pointer itself; plain content keeps them.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents, clickable);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
    if (!clickable) setHovered(false);
    // Needed even after setHovered(), which returns early when the pointer was not over the row: a
    // row lit by focus alone must still fade out when it loses its action.
    updateHighlight();
}

void AssistPanelEditorialOptionRow::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    updateHighlight();
}

void AssistPanelEditorialOptionRow::updateHighlight() {
    // Focus keeps the row lit after the pointer leaves, and without an action neither counts.
    const bool lit = hasAction() && (hovered_ || hasFocus());
    const QAbstractAnimation::Direction direction = lit ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    const qreal current = highlight_.currentValue().toReal();
    if ((lit && current >= 1.0) || (!lit && current <= 0.0)) return;
    highlight_.stop();
    highlight_.setDirection(direction);
    // Reverse from where the fade stands, not from its end.
    highlight_.setCurrentTime(static_cast<int>(current * highlight_.duration()));
    highlight_.start();
}

void AssistPanelEditorialOptionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal highlight = highlight_.currentValue().toReal();
    if (highlight > 0) {
        // The fade scales both opacities: halfway, at 0.5, they are 0.0275 and 0.04.
        paintContinuousRoundedRect(painter, rect(), cornerRadius, panelColors::primary(palette(), 0.055 * highlight),
                                   panelColors::primary(palette(), 0.08 * highlight));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColors::primary(palette(), bulletOpacity_));
    // The offset of 8 is added to the vertical padding: with a padding of 6 the bullet spans y =
    // 14 to 18.
    painter.drawEllipse(QRectF(sidePadding, verticalPadding_ + bulletTop, bulletSize, bulletSize));
}

void AssistPanelEditorialOptionRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (hasAction()) setHovered(true);
}

void AssistPanelEditorialOptionRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void AssistPanelEditorialOptionRow::mousePressEvent(QMouseEvent* event) {
    // Taking the press makes the release come here too.
    if (hasAction() && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AssistPanelEditorialOptionRow::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the row cancels the click.
    if (hasAction() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // The action may rebuild the view this row belongs to: run a copy.
        const std::function<void()> action = action_;
        action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AssistPanelEditorialOptionRow::keyPressEvent(QKeyEvent* event) {
    if (hasAction() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        // A copy for the same reason as on a mouse release; nothing of the row is used after the
        // call.
        const std::function<void()> action = action_;
        action();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AssistPanelEditorialOptionRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // No flag is kept for focus: updateHighlight() asks hasFocus(), which has already changed when
    // this event arrives.
    updateHighlight();
}

void AssistPanelEditorialOptionRow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    updateHighlight();
}

}  // namespace mirvel
