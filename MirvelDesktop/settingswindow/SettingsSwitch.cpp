/*
 * A checkable button that paints itself: the base class handles clicks, keys and the checked
 * state, and paintEvent() draws track, focus ring and knob from that state. User actions emit the
 * usual button signals, while showValue() changes the state silently, so a model can update the
 * switch without hearing its own value back.
 */
#include "settingswindow/SettingsSwitch.h"

#include "kit/PanelColors.h"

#include <QPainter>
#include <QSignalBlocker>

namespace mirvel {
namespace {

constexpr QSize trackSize(34, 20);

}  // namespace

SettingsSwitch::SettingsSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsSwitch::showValue(bool isOn) {
    const QSignalBlocker blocker(this);
    setChecked(isOn);
}

QSize SettingsSwitch::sizeHint() const {
    return trackSize;
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);

    // The track keeps its fixed size and is centred vertically: in a widget 30 high it starts at
    // (30 - 20) / 2 = 5.
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(trackSize)).translated(0, (height() - trackSize.height()) / 2.0);
    const double radius = track.height() / 2.0;
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? highlight : panelColors::withOpacity(palette().color(QPalette::Text), 0.18));
    painter.drawRoundedRect(track, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(panelColors::withOpacity(highlight, 0.5), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }

    constexpr double inset = 2;
    const double knob = track.height() - 2 * inset;
    // With a track 34 by 20 the knob is 20 - 4 = 16 wide. Its left edge is at 2 when off and at 34
    // - 2 - 16 = 16 when on.
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
}

}  // namespace mirvel
