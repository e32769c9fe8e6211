#pragma once

#include "onboarding/PixmapPerSize.h"

#include <QWidget>

namespace mirvel {

// The poster in its frame: 588 by 420, the picture filling it with rounded continuous corners, a
// faint white edge and a warm shadow beneath.
class OnboardingPosterHero final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 588;
    static constexpr int height = 420;

    explicit OnboardingPosterHero(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PixmapPerSize poster_;
};

}  // namespace mirvel
