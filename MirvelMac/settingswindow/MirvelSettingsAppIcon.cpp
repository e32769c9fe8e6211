#include "settingswindow/MirvelSettingsAppIcon.h"

#include "environment/ApplicationIcon.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace mirvel {
namespace {

constexpr double cornerRadius = 6;

QIcon appLogo() {
    for (const char* path : {":/artwork/AppLogo.svg", ":/artwork/AppLogo.png"}) {
        if (QFile::exists(QString::fromLatin1(path))) return QIcon(QString::fromLatin1(path));
    }
    return applicationIconImage();
}

}  // namespace

MirvelSettingsAppIcon::MirvelSettingsAppIcon(QWidget* parent) : QWidget(parent), image_(appLogo()) {
    setFixedSize(side, side);
}

void MirvelSettingsAppIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    image_.paint(&painter, rect(), Qt::AlignCenter);
}

}  // namespace mirvel
