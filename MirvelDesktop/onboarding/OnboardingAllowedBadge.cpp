/*
 * Lays out a green check and a selectable label, centred as a group in a fixed 84 by 32 area.
 */
#include "onboarding/OnboardingAllowedBadge.h"

#include "kit/PanelColors.h"
#include "kit/PanelSymbolView.h"
#include "onboarding/OnboardingFont.h"
#include "onboarding/OnboardingLook.h"

#include <QHBoxLayout>
#include <QLabel>

namespace mirvel {

OnboardingAllowedBadge::OnboardingAllowedBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(84, 32);
    // Says in full what is allowed, since the visible word alone does not.
    setAccessibleName(QStringLiteral("System access allowed"));
    const QColor green = onboardingLook::systemGreen();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    // This stretch and the equal one at the end share the spare width, which keeps the pair
    // centred.
    row->addStretch(1);
    // The colour is captured by value because the callback outlives the constructor.
    row->addWidget(new PanelSymbolView(QStringLiteral("checkmark.circle.fill"), 13, 13,
                                       [green](const QPalette&) { return green; }, this));
    auto* label = new QLabel(QStringLiteral("Allowed"), this);
    label->setFont(onboardingFont(13, QFont::Medium));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panelColors::setTextColor(*label, green);
    row->addWidget(label);
    row->addStretch(1);
}

}  // namespace mirvel
