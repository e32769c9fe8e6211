#pragma once

#include "kit/PanelLabel.h"

namespace mirvel {

// One line of text that, where it does not fit, first shrinks to 92 % of its size and only then
// is cut off with an ellipsis. Secondary text; it can be selected and copied.
class OnboardingStatusLine final : public PanelLabel {
    Q_OBJECT

public:
    static constexpr qreal pixelSize = 12.5;
    static constexpr qreal smallestScale = 0.92;

    explicit OnboardingStatusLine(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString fullText_;
};

}  // namespace mirvel
