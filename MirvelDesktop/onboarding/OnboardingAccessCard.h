#pragma once

#include "onboarding/OnboardingContentPlan.h"

#include <QWidget>

namespace mirvel {

class OnboardingAllowedBadge;
class OnboardingButton;
class OnboardingStatusLine;

// The System Access step: what the permission is for or how to give it, beside the permission's
// badge or the "Open Settings" button, and Refresh. A light card with a soft shadow, 70 high.
class OnboardingAccessCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 70;

    explicit OnboardingAccessCard(QWidget* parent = nullptr);

    void apply(const OnboardingContentPlan& plan);

    OnboardingStatusLine& statusLine() const { return *statusLine_; }
    OnboardingAllowedBadge& allowedBadge() const { return *allowedBadge_; }
    OnboardingButton& openSettingsButton() const { return *openSettingsButton_; }
    OnboardingButton& refreshButton() const { return *refreshButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingStatusLine* statusLine_;
    OnboardingAllowedBadge* allowedBadge_;
    OnboardingButton* openSettingsButton_;
    OnboardingButton* refreshButton_;
};

}  // namespace mirvel
