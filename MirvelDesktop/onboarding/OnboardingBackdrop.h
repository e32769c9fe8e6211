#pragma once

#include "onboarding/PixmapPerSize.h"

#include <QWidget>

namespace mirvel {

// The warm ground behind the whole onboarding window: the base colour, a soft blurred copy of
// the poster, a light diagonal wash and a sand-to-light horizontal wash. The blurred poster is
// made once per size, smaller than the window; painting stretches it and composes the layers. Decoration: it is hidden from
// assistive technologies and takes no input.
class OnboardingBackdrop final : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingBackdrop(QWidget* parent = nullptr);

    // The blurred poster layer for the size it has now (made on first need), before it is stretched
    // over the window.
    const QPixmap& blurredPoster();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PixmapPerSize blurredPoster_;
};

}  // namespace mirvel
