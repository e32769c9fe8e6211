/*
 * Builds one mode's card from its plan and paints the card's ground by hand. The constructor turns
 * the plan's texts into child labels beside an icon; paintEvent then draws the wash and the border
 * beneath those children, taking the tint from the stored mode.
 */
#include "onboarding/OnboardingModeCard.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"
#include "kit/PanelLabel.h"
#include "kit/PanelSymbolView.h"
#include "onboarding/OnboardingFont.h"
#include "onboarding/OnboardingPalette.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 8;

}  // namespace

// The plan is needed only during construction: its strings are converted to QString here, and only
// the mode is kept for painting.
OnboardingModeCard::OnboardingModeCard(const OnboardingModeCardPlan& plan, QWidget* parent)
    : QWidget(parent), mode_(plan.mode) {
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    const QColor modeTint = tint(mode_);
    // The colour function ignores the palette it is given and holds the tint by value, so the icon
    // keeps the mode's colour under any palette.
    auto* icon = new PanelSymbolView(QString::fromStdString(plan.symbolName), 19, 36,
                                     [modeTint](const QPalette&) { return modeTint; }, this);
    icon->setBadge({.cornerRadius = 9, .fillOpacity = 0.13});
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(6);
    text->addWidget(selectablePanelLabel(QString::fromStdString(plan.title), onboardingFont(15, QFont::DemiBold),
                                         PanelForeground::primary, this));
    text->addWidget(selectablePanelLabel(QString::fromStdString(plan.summary), onboardingFont(14, QFont::Normal),
                                         PanelForeground::secondary, this));
    // Takes up the height the labels do not need, so that they stay at the top, level with the
    // icon.
    text->addStretch(1);
    row->addLayout(text, 1);
}

void OnboardingModeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF frame = rect();
    const QColor modeTint = tint(mode_);
    // Runs from corner to corner, so its angle follows the card's proportions when the card is
    // resized.
    QLinearGradient wash(frame.topLeft(), frame.bottomRight());
    wash.setColorAt(0, panelColors::withOpacity(modeTint, 0.08));
    wash.setColorAt(1, panelColors::withOpacity(onboardingPalette::cardSurface(), 0.82));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(frame, cornerRadius), wash);
    // The transparent fill leaves the wash just painted as it is and adds only the outline.
    paintContinuousRoundedRect(painter, frame, cornerRadius, Qt::transparent, panelColors::withOpacity(modeTint, 0.16));
}

}  // namespace mirvel
