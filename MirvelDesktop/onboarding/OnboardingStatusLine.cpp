/*
 * Fits one line of text to the width its row leaves. The whole text is kept apart from what is
 * displayed, and every change of text or width runs the fitting again from the full size, so a
 * wider line gets its size and its words back.
 */
#include "onboarding/OnboardingStatusLine.h"

#include "onboarding/OnboardingFont.h"

#include <QFontMetricsF>

namespace mirvel {
namespace {

constexpr qreal shrinkStep = 0.25;

}  // namespace

OnboardingStatusLine::OnboardingStatusLine(QWidget* parent)
    : PanelLabel(QString(), onboardingFont(pixelSize, QFont::Normal), PanelForeground::secondary, parent) {
    setWordWrap(false);
    setSelectable(true);
    // Its width is what the row leaves it; the text adapts to it, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void OnboardingStatusLine::setFullText(const QString& text) {
    if (text == fullText_) return;
    fullText_ = text;
    // Assistive tools get the whole text even where the display is cut off.
    setAccessibleName(text);
    fit();
}

void OnboardingStatusLine::resizeEvent(QResizeEvent* event) {
    PanelLabel::resizeEvent(event);
    fit();
}

void OnboardingStatusLine::fit() {
    const qreal available = contentsRect().width();
    const qreal smallest = pixelSize * smallestScale;
    qreal size = pixelSize;
    QFont font = onboardingFont(size, QFont::Normal);
    // The smallest size is 12.5 * 0.92 = 11.5, reached in four steps: 12.25, 12, 11.75, 11.5. The
    // half step of tolerance keeps a rounding error in that product from losing the last one; the
    // next, 11.25, lies below the limit of 11.375.
    while (QFontMetricsF(font).horizontalAdvance(fullText_) > available && size - shrinkStep > smallest - shrinkStep / 2) {
        size -= shrinkStep;
        font = onboardingFont(size, QFont::Normal);
    }
    setFont(font);
    // Text that fits comes back from elidedText unchanged.
    setText(QFontMetricsF(font).elidedText(fullText_, Qt::ElideRight, available));
}

}  // namespace mirvel
