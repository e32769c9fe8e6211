/*
 * Draws the application logo at a fixed size with rounded corners.
 */
#include "settingswindow/MirvelSettingsAppIcon.h"

#include "environment/ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace mirvel {
namespace {

constexpr double cornerRadius = 6;

}  // namespace

MirvelSettingsAppIcon::MirvelSettingsAppIcon(QWidget* parent) : QWidget(parent), image_(appLogoImage()) {
    setFixedSize(side, side);
}

void MirvelSettingsAppIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The clip must be set before the image is painted, or the corners stay square. It is built
    // from the same rectangle the image fills.
    painter.setClipPath(clip);
    image_.paint(&painter, rect(), Qt::AlignCenter);
}

}  // namespace mirvel
