/*
 * Renders the poster's SVG into an image, scaled to cover it, over a ground of the backdrop's base
 * colour.
 */
#include "onboarding/OnboardingPoster.h"

#include "onboarding/OnboardingPalette.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace mirvel {

QImage renderedPoster(QSize pixelSize, double zoom) {
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(onboardingPalette::backdropBase());
    QSvgRenderer renderer{QString::fromLatin1(onboardingPosterPath)};
    const QSizeF natural = renderer.defaultSize();
    // A drawing that cannot be loaded or has no size leaves the plain ground, and the divisions
    // below never meet a zero.
    if (!renderer.isValid() || natural.isEmpty() || pixelSize.isEmpty()) return image;
    // The larger ratio covers both sides. A 600 by 400 drawing in 588 by 420 pixels gives 0.98 and
    // 1.05; 1.05 makes it 630 by 420, starting at x = -21.
    const double scale = std::max(pixelSize.width() / natural.width(), pixelSize.height() / natural.height()) * zoom;
    const QSizeF drawn = natural * scale;
    const QRectF target(QPointF((pixelSize.width() - drawn.width()) / 2, (pixelSize.height() - drawn.height()) / 2), drawn);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    return image;
}

}  // namespace mirvel
