/*
 * Builds the System Access card and switches it between its two states. The constructor lays out a
 * title over a status line on the left and the badge and both buttons on the right; apply() then
 * fills in the text and picks the badge or the settings button. The card connects no clicks
 * itself, but hands its buttons out through accessors.
 */
#include "onboarding/OnboardingAccessCard.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"
#include "onboarding/OnboardingAllowedBadge.h"
#include "onboarding/OnboardingButton.h"
#include "onboarding/OnboardingFont.h"
#include "onboarding/OnboardingLook.h"
#include "onboarding/OnboardingPalette.h"
#include "onboarding/OnboardingShadowEffect.h"
#include "onboarding/OnboardingStatusLine.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 12;

OnboardingButton::Look openSettingsLook() {
    return {.fill = onboardingPalette::accent(),
            .border = panelColors::withOpacity(Qt::white, 0.18),
            .label = Qt::white,
            .font = onboardingFont(13, QFont::Medium),
            .symbol = QStringLiteral("gearshape")};
}

// Fill and border are the same faint tint of the palette's primary colour, so this button stays
// quieter than the accent one beside it.
OnboardingButton::Look refreshLook(const QPalette& palette) {
    return {.fill = panelColors::primary(palette, 0.06),
            .border = panelColors::primary(palette, 0.06),
            .label = panelColors::primary(palette),
            .font = onboardingFont(14, QFont::Medium),
            .symbol = QStringLiteral("arrow.clockwise")};
}

}  // namespace

OnboardingAccessCard::OnboardingAccessCard(QWidget* parent) : QWidget(parent) {
    // Only the height is fixed; the width is left to the surrounding layout.
    setFixedHeight(height);
    // The widget takes ownership of the effect. The shadow gets the same corner radius as the
    // painted card, and the two must stay equal for their outlines to match.
    setGraphicsEffect(new OnboardingShadowEffect(
        {panelColors::withOpacity(onboardingPalette::shadowInk(), 0.06), 18, QPointF(0, 8), cornerRadius}, this));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(4);
    auto* title = new PanelLabel(QStringLiteral("System Access"), onboardingFont(15, QFont::DemiBold),
                                 PanelForeground::primary, this);
    title->setSelectable(true);
    text->addWidget(title);
    statusLine_ = new OnboardingStatusLine(this);
    text->addWidget(statusLine_);
    // The stretch of 1 gives the text column all the width the controls leave, so it widens when
    // the narrower badge replaces the button.
    row->addLayout(text, 1);
    row->addSpacing(12);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(12);
    allowedBadge_ = new OnboardingAllowedBadge(this);
    controls->addWidget(allowedBadge_);
    openSettingsButton_ = new OnboardingButton(QStringLiteral("Open Settings"), openSettingsLook(), this);
    controls->addWidget(openSettingsButton_);
    // The look is worked out once from the onboarding's own palette, so a later palette change of
    // the widget does not recolour it.
    refreshButton_ = new OnboardingButton(QStringLiteral("Refresh"), refreshLook(onboardingLook::windowPalette()), this);
    controls->addWidget(refreshButton_);
    row->addLayout(controls);
}

// Badge and settings button are both laid out from the start, so this must run before the card is
// shown or both would appear. Refresh stays visible in either state.
void OnboardingAccessCard::apply(const OnboardingContentPlan& plan) {
    statusLine_->setFullText(QString::fromStdString(plan.accessStatusText));
    const bool allowed = plan.accessControl == OnboardingAccessControl::allowedBadge;
    allowedBadge_->setVisible(allowed);
    openSettingsButton_->setVisible(!allowed);
}

void OnboardingAccessCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintContinuousRoundedRect(painter, rect(), cornerRadius,
                               panelColors::withOpacity(onboardingPalette::cardSurface(), 0.72),
                               onboardingPalette::cardBorder());
}

}  // namespace mirvel
