#pragma once

#include "kit/RoundedCard.h"

namespace mirvel {

// The quiet frame of cards and callouts: padding on all sides over a faint fill with a faint
// 1-px border of the same rounded shape.
class QuietInsetFrame : public RoundedCard {
    Q_OBJECT

public:
    QuietInsetFrame(qreal cornerRadius, int padding, QWidget* parent = nullptr);
};

}  // namespace mirvel
