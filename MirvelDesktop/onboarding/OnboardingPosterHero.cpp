/*
 * Shows the poster at a fixed size, clipped to rounded corners, with a light edge on top and a
 * shadow effect around it. Painting asks poster_ for a pixmap of the current size and pixel ratio,
 * which makePoster can supply.
 */
#include "onboarding/OnboardingPosterHero.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"
#include "onboarding/OnboardingPalette.h"
#include "onboarding/OnboardingPoster.h"
#include "onboarding/OnboardingShadowEffect.h"

#include <QPainter>

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 18;

// Renders in device pixels and then marks the pixmap with the ratio, so it is drawn at its logical
// size: 588 by 420 at ratio 2 becomes 1176 by 840 pixels.
QPixmap makePoster(QSize logicalSize, qreal devicePixelRatio) {
    QPixmap result = QPixmap::fromImage(renderedPoster(logicalSize * devicePixelRatio));
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

}  // namespace

OnboardingPosterHero::OnboardingPosterHero(QWidget* parent) : QWidget(parent), poster_(makePoster) {
    setFixedSize(width, height);
    setAccessibleName(QStringLiteral("A hand pressing the Alt key on a keyboard with selected text above it."));
    // The widget takes ownership of the effect. The shadow gets the same corner radius as the
    // clip, so the two outlines match.
    setGraphicsEffect(new OnboardingShadowEffect(
        {panelColors::withOpacity(onboardingPalette::shadowInk(), 0.12), 18, QPointF(0, 10), cornerRadius}, this));
}

void OnboardingPosterHero::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = rect();
    painter.save();
    painter.setClipPath(continuousRoundedRect(frame, cornerRadius));
    painter.drawPixmap(frame.topLeft(), poster_.pixmap(size(), devicePixelRatioF()));
    // Drops the clip before the edge is drawn, which would otherwise be cut along the same
    // outline.
    painter.restore();
    paintContinuousRoundedRect(painter, frame, cornerRadius, Qt::transparent, panelColors::withOpacity(Qt::white, 0.22));
}

}  // namespace mirvel
