#pragma once

#include "onboarding/OnboardingContentPlan.h"

#include <QWidget>

namespace mirvel {

// One mode in the mode column: its tinted icon tile beside its title and summary, on a wash from
// the mode's tint into the card surface, with a border of the tint.
class OnboardingModeCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 100;

    explicit OnboardingModeCard(const OnboardingModeCardPlan& plan, QWidget* parent = nullptr);

    OnboardingMode mode() const { return mode_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingMode mode_;
};

}  // namespace mirvel
