#pragma once

#include "kit/PanelSymbolButton.h"

#include <functional>

namespace mirvel {

// The card's quiet expand control: "More" with a downward chevron, or "Less" with an upward
// one, in the secondary colour without a bezel. A click runs the action once.
class LearningPeekExpandButton : public PanelSymbolButton {
    Q_OBJECT

public:
    LearningPeekExpandButton(const QString& title, const QString& symbol, std::function<void()> action,
                             QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mirvel
