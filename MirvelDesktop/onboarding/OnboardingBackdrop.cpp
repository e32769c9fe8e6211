#include "onboarding/OnboardingBackdrop.h"

#include "kit/PanelColors.h"
#include "onboarding/GaussianBlur.h"
#include "onboarding/OnboardingPalette.h"
#include "onboarding/OnboardingPoster.h"

#include <QLinearGradient>
#include <QPainter>

namespace mirvel {
namespace {

constexpr double posterZoom = 1.08;
constexpr double posterBlurRadius = 44;
constexpr double posterSaturation = 0.82;
constexpr double posterOpacity = 0.34;
// The blur is worked out on a picture this many times smaller than the window: at this spread
// the lost detail cannot be seen, and the work is a sixteenth.
constexpr int blurReduction = 4;

void setSaturation(QImage& image, double saturation) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const double grey = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
            const auto mix = [&](int channel) { return qBound(0, qRound(grey + saturation * (channel - grey)), 255); };
            line[x] = qRgba(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)), qAlpha(pixel));
        }
    }
}

// The poster filling the area, enlarged, blurred with its edges kept covered and a little less
// saturated, at the reduced size it is worked out at: painting stretches it over the area, which
// looks the same for a picture this soft and keeps a sixteenth of the window's pixels in memory
// for as long as the window is open.
QPixmap makeBlurredPoster(QSize logicalSize, qreal) {
    const QSize reduced = (logicalSize / blurReduction).expandedTo(QSize(1, 1));
    QImage image = gaussianBlurred(renderedPoster(reduced, posterZoom), blurSigma(posterBlurRadius) / blurReduction);
    setSaturation(image, posterSaturation);
    return QPixmap::fromImage(std::move(image));
}

QLinearGradient wash(QPointF from, QPointF to, std::initializer_list<QColor> stops) {
    QLinearGradient gradient(from, to);
    const auto last = static_cast<double>(stops.size() - 1);
    int index = 0;
    for (const QColor& stop : stops) gradient.setColorAt(index++ / last, stop);
    return gradient;
}

}  // namespace

OnboardingBackdrop::OnboardingBackdrop(QWidget* parent) : QWidget(parent), blurredPoster_(makeBlurredPoster) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QPixmap& OnboardingBackdrop::blurredPoster() { return blurredPoster_.pixmap(size(), devicePixelRatioF()); }

void OnboardingBackdrop::paintEvent(QPaintEvent*) {
    using namespace onboardingPalette;
    using panelColors::withOpacity;
    QPainter painter(this);
    const QRectF area = rect();
    painter.fillRect(area, backdropBase());
    painter.setOpacity(posterOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& poster = blurredPoster();
    painter.drawPixmap(area, poster, QRectF(poster.rect()));
    painter.setOpacity(1);
    painter.fillRect(area, wash(area.topLeft(), area.bottomRight(),
                                {withOpacity(backdropHighlight(), 0.88), withOpacity(backdropHighlight(), 0.54),
                                 withOpacity(backdropBase(), 0.8)}));
    painter.fillRect(area, wash(QPointF(area.left(), 0), QPointF(area.right(), 0),
                                {withOpacity(backdropSand(), 0.28), Qt::transparent, withOpacity(backdropHighlight(), 0.64)}));
}

}  // namespace mirvel
