/*
 * Draws a faint ring with an arc turning over it. Showing the widget starts the timer and hiding
 * it stops it; each tick moves the shared angle on and asks for a repaint, which reads it.
 */
#include "kit/PanelSpinner.h"

#include "kit/PanelColors.h"

#include <QPainter>
#include <QTimerEvent>

namespace mirvel {
namespace {

constexpr int side = 14;
// Twelve steps of 30 degrees at 80 ms each make a full turn in 960 ms.
constexpr int stepDegrees = 30;
constexpr int stepMilliseconds = 80;

}  // namespace

PanelSpinner::PanelSpinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("In progress"));
}

QSize PanelSpinner::sizeHint() const { return {side, side}; }

void PanelSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 2-px pen falls outside the ellipse, so an inset of 1.5 leaves the stroke half a
    // pixel within the widget.
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(panelColors::primary(palette(), 0.12), 2.0));
    painter.drawEllipse(ring);
    painter.setPen(QPen(panelColors::secondary(palette()), 2.0, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, anticlockwise; the arc turns clockwise.
    painter.drawArc(ring, (90 - angle_) * 16, -100 * 16);
}

void PanelSpinner::showEvent(QShowEvent*) { timer_.start(stepMilliseconds, this); }

void PanelSpinner::hideEvent(QHideEvent*) { timer_.stop(); }

void PanelSpinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    angle_ = (angle_ + stepDegrees) % 360;
    update();
}

}  // namespace mirvel
