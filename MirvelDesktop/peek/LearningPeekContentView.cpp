/*
 * Makes a plan from the given state and builds the one view that fits it. The constructor does all
 * the work, so exactly one of cardView_ and messageView_ is set and the other stays null, which
 * tells callers what is shown.
 */
#include "peek/LearningPeekContentView.h"

#include "peek/LearningPeekCardView.h"
#include "peek/LearningPeekContentPlan.h"
#include "peek/LearningPeekMessageView.h"

#include <QVBoxLayout>

namespace mirvel {

LearningPeekContentView::LearningPeekContentView(const LearningPeekViewState& state, bool isExpanded,
                                                 std::function<void()> onToggleExpansion,
                                                 bool usesExpandedScrollContainer, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const LearningPeekContentPlan plan = LearningPeekContentPlan::make(state, isExpanded);
    switch (plan.kind) {
    case LearningPeekContentPlan::Kind::card:
        // plan.card is read without a check because make() fills it whenever it sets this kind.
        // The toggle callback can be moved, as only this branch uses it.
        cardView_ = new LearningPeekCardView(*plan.card, std::move(onToggleExpansion), usesExpandedScrollContainer, this);
        layout->addWidget(cardView_);
        return;
    case LearningPeekContentPlan::Kind::failureMessage:
    case LearningPeekContentPlan::Kind::emptyMessage:
        // Both messages are built alike from the plan's title and text; only the look depends on
        // the kind.
        const auto look = plan.kind == LearningPeekContentPlan::Kind::emptyMessage ? LearningPeekMessageView::Look::emptyStore
                                                                                  : LearningPeekMessageView::Look::failure;
        messageView_ = new LearningPeekMessageView(plan.title, plan.message, look, this);
        layout->addWidget(messageView_);
        return;
    }
}

}  // namespace mirvel
