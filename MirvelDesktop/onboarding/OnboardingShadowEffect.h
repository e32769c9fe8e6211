#pragma once

#include "onboarding/PixmapPerSize.h"

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

namespace mirvel {

// A soft shadow under a widget whose shape is a rounded rectangle with continuous corners. The
// blurred shadow is made once per widget size, smaller than it is drawn, not at every paint; the
// widget itself is drawn unchanged over it.
class OnboardingShadowEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    struct Shadow {
        QColor colour;
        qreal radius = 0;
        QPointF offset;
        qreal cornerRadius = 0;
    };

    explicit OnboardingShadowEffect(Shadow shadow, QObject* parent = nullptr);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    // How far the blur reaches beyond the shape.
    qreal reach() const;
    QRectF shadowRect(const QRectF& shape) const;
    QPixmap makeShadow(QSize shapeSize, qreal devicePixelRatio) const;

    Shadow shadow_;
    PixmapPerSize picture_;
};

}  // namespace mirvel
