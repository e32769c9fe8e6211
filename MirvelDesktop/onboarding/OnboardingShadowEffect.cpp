#include "onboarding/OnboardingShadowEffect.h"

#include "kit/ContinuousRoundedRect.h"
#include "onboarding/GaussianBlur.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace mirvel {

OnboardingShadowEffect::OnboardingShadowEffect(Shadow shadow, QObject* parent)
    : QGraphicsEffect(parent),
      shadow_(std::move(shadow)),
      picture_([this](QSize size, qreal ratio) { return makeShadow(size, ratio); }) {}

qreal OnboardingShadowEffect::reach() const { return std::ceil(3 * blurSigma(shadow_.radius)); }

QRectF OnboardingShadowEffect::shadowRect(const QRectF& shape) const {
    const qreal margin = reach();
    return shape.translated(shadow_.offset).adjusted(-margin, -margin, margin, margin);
}

QRectF OnboardingShadowEffect::boundingRectFor(const QRectF& rect) const { return rect.united(shadowRect(rect)); }

void OnboardingShadowEffect::draw(QPainter* painter) {
    const QRectF shape = sourceBoundingRect(Qt::LogicalCoordinates);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap& shadow = picture_.pixmap(shape.size().toSize(), ratio);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(shadowRect(shape), shadow, QRectF(shadow.rect()));
    painter->restore();
    drawSource(painter);
}

// A shadow is soft all over: worked out at one pixel for every third of its spread and stretched
// over its area when drawn, it looks the same and keeps a fraction of the pixels for as long as
// its widget is shown.
QPixmap OnboardingShadowEffect::makeShadow(QSize shapeSize, qreal devicePixelRatio) const {
    const qreal margin = reach();
    const QSizeF logical(shapeSize.width() + 2 * margin, shapeSize.height() + 2 * margin);
    const qreal spread = blurSigma(shadow_.radius) * devicePixelRatio;
    const qreal scale = devicePixelRatio / std::max(1.0, std::floor(spread / 3));
    QImage image((logical * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintContinuousRoundedRect(painter, QRectF(QPointF(margin, margin), QSizeF(shapeSize)), shadow_.cornerRadius,
                                   shadow_.colour, Qt::transparent);
    }
    return QPixmap::fromImage(gaussianBlurred(image, blurSigma(shadow_.radius) * scale));
}

}  // namespace mirvel
