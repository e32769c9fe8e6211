/*
 * Turns a symbol's SVG resource into a tinted pixmap and draws it or wraps it in an icon. Painting
 * and icons both go through pixmap, which looks in the application-wide pixmap cache first and
 * renders only on a miss.
 */
#include "kit/PanelSymbols.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace mirvel::panelSymbols {

QString resourcePath(const QString& symbol) { return QStringLiteral(":/icons/%1.svg").arg(symbol); }

bool exists(const QString& symbol) { return QFile::exists(resourcePath(symbol)); }

QPixmap pixmap(const QString& symbol, const QColor& color, int logicalSize, qreal devicePixelRatio) {
    // Everything that changes the pixels is in the key, the colour's alpha included; leaving one
    // out would return a picture made for another request.
    const QString key = QStringLiteral("mirvel-symbol:%1:%2:%3:%4")
                            .arg(symbol, color.name(QColor::HexArgb))
                            .arg(logicalSize)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    QSvgRenderer renderer(resourcePath(symbol));
    // A failed load is not cached, so the next request tries the resource again.
    if (!renderer.isValid()) return {};
    // Rounded up to whole device pixels: 13 logical pixels at a ratio of 1.25 are 16.25, which
    // gives an image 17 pixels wide.
    const int side = static_cast<int>(std::ceil(logicalSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter has to end before the image is moved from, hence the inner scope.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // Keep the drawing's coverage, replace its colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

void paintCentered(QPainter& painter, const QRectF& frame, const QString& symbol, const QColor& color, int logicalSize,
                   qreal devicePixelRatio) {
    const QPixmap picture = pixmap(symbol, color, logicalSize, devicePixelRatio);
    const QRectF target(frame.center().x() - logicalSize / 2.0, frame.center().y() - logicalSize / 2.0, logicalSize,
                        logicalSize);
    // The source rectangle is in device pixels and the target in logical ones, so the 17-pixel
    // picture of a size 13 symbol fills exactly 13. A null picture draws nothing.
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

QIcon buttonIcon(const QString& symbol, const QPalette& palette, int logicalSize, qreal devicePixelRatio) {
    QIcon icon;
    icon.addPixmap(pixmap(symbol, palette.color(QPalette::Active, QPalette::ButtonText), logicalSize, devicePixelRatio),
                   QIcon::Normal);
    icon.addPixmap(
        pixmap(symbol, palette.color(QPalette::Disabled, QPalette::ButtonText), logicalSize, devicePixelRatio),
        QIcon::Disabled);
    return icon;
}

}  // namespace mirvel::panelSymbols
