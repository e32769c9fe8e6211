#include "settingswindow/SettingsSymbol.h"

#include <QPainter>
#include <QSvgRenderer>

namespace mirvel {

QPixmap settingsSymbol(const QString& name, const QColor& colour, int size, qreal devicePixelRatio) {
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!renderer.isValid()) return {};
    // A size of 16 at a ratio of 1.5 gives 24 device pixels.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the alpha already drawn and replaces the colour, which is why the pixmap must
    // start out transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    // Set after painting, so that the drawing above works in device pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace mirvel
