#pragma once

// moc cannot read the C++20 library headers that the records bring in.
#ifndef Q_MOC_RUN
#include "peek/LearningPeekContentPlan.h"
#endif
#include "peek/LearningPeekSurface.h"

#include <functional>

class QScrollArea;

namespace mirvel {

class LearningPeekExpandButton;

// One saved card on the peek's surface: the headline, the explanation, the first example (all
// of them and the notes with the saved caption while expanded) and the expand control at the
// trailing edge of the footer. An expanded card in the peek itself scrolls, without scroll
// bars; measured for its full height it is laid out without a scroll area.
class LearningPeekCardView : public LearningPeekSurface {
    Q_OBJECT

public:
    LearningPeekCardView(LearningPeekCardPlan plan, std::function<void()> onToggleExpansion,
                         bool usesExpandedScrollContainer, QWidget* parent = nullptr);

    const LearningPeekCardPlan& plan() const { return plan_; }
    // The scroll area of an expanded card in the peek; none otherwise.
    QScrollArea* scrollArea() const { return scrollArea_; }
    // The padded column of the card's texts.
    QWidget& column() const { return *column_; }
    LearningPeekExpandButton& expandButton() const { return *expandButton_; }

private:
    void buildColumn(const std::function<void()>& onToggleExpansion);

    LearningPeekCardPlan plan_;
    QWidget* column_;
    QScrollArea* scrollArea_ = nullptr;
    LearningPeekExpandButton* expandButton_ = nullptr;
};

}  // namespace mirvel
