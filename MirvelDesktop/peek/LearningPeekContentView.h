#pragma once

// moc cannot read the C++20 library headers that the records bring in.
#ifndef Q_MOC_RUN
#include "peek/LearningPeekViewState.h"
#endif

#include <QWidget>

#include <functional>

namespace mirvel {

class LearningPeekCardView;
class LearningPeekMessageView;

// What the peek shows for one state of its model: the card, the failure message or the empty
// store's message, filling the width with the content at the top. Built for one state; a new
// state builds a new view.
class LearningPeekContentView : public QWidget {
    Q_OBJECT

public:
    LearningPeekContentView(const LearningPeekViewState& state, bool isExpanded, std::function<void()> onToggleExpansion,
                            bool usesExpandedScrollContainer, QWidget* parent = nullptr);

    // The card view of a loaded state; none otherwise.
    LearningPeekCardView* cardView() const { return cardView_; }
    // The message view of a failed or empty state; none otherwise.
    LearningPeekMessageView* messageView() const { return messageView_; }

private:
    LearningPeekCardView* cardView_ = nullptr;
    LearningPeekMessageView* messageView_ = nullptr;
};

}  // namespace mirvel
