/*
 * Paints an icon through a rounded clip in a fixed square; the corner kind chosen at construction
 * decides which path clips it.
 */
#include "kit/RoundedImageView.h"

#include "kit/ContinuousRoundedRect.h"

#include <QPainter>
#include <QPainterPath>

namespace mirvel {

RoundedImageView::RoundedImageView(QIcon image, int side, qreal cornerRadius, Corners corners, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), cornerRadius_(cornerRadius), corners_(corners) {
    setFixedSize(side, side);
}

void RoundedImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip must be set before the icon is painted, as it affects only later drawing.
    if (corners_ == Corners::continuous) {
        painter.setClipPath(continuousRoundedRect(rect(), cornerRadius_));
    } else {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        painter.setClipPath(clip);
    }
    // An icon may supply a picture smaller than the square, which is then centred.
    image_.paint(&painter, rect(), Qt::AlignCenter);
}

}  // namespace mirvel
