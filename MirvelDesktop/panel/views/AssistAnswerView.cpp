/*
 * Draws an answer plan as a column of section widgets and keeps the last plan to compare the next
 * one with. An equal plan is ignored, a plan of another layout replaces the widgets, and otherwise
 * only changed sections are updated. Building creates the widgets without content, so applying the
 * sections must follow it. Sections the current layout lacks have null pointers.
 */
#include "panel/views/AssistAnswerView.h"

#include "kit/PanelDivider.h"
#include "kit/PanelVisibility.h"
#include "panel/views/StreamingCandidateCardSectionView.h"
#include "panel/views/StreamingEditorialAlternativesSectionView.h"
#include "panel/views/StreamingPrimarySectionView.h"

#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr int resultInset = 16;

}  // namespace

AssistAnswerView::AssistAnswerView(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(20);
}

// Compares exactly what build branches on. A new branch there needs its test here, or apply would
// reach a section that was not built.
bool AssistAnswerView::sameLayout(const AssistAnswerPlan& lhs, const AssistAnswerPlan& rhs) {
    return lhs.writingLayout == rhs.writingLayout && lhs.translation.has_value() == rhs.translation.has_value();
}

void AssistAnswerView::apply(const AssistAnswerPlan& plan) {
    if (shown_ == plan) return;
    const bool built = !shown_ || !sameLayout(*shown_, plan);
    if (built) build(plan);
    // Only the sections whose plan changed are touched: a long text that is already shown is
    // not set and laid out again when another field arrives.
    const auto changed = [&](const auto AssistAnswerPlan::*section) {
        // After a build every section counts as changed, because the new widgets are empty.
        // Testing that first also keeps the first call from dereferencing a plan not yet stored.
        return built || !((*shown_).*section == plan.*section);
    };

    if (plan.writingLayout) {
        // Whether rows can be selected is derived from the primary section and offersRewrites, so
        // a change in either must reach the view.
        if (changed(&AssistAnswerPlan::primary) || changed(&AssistAnswerPlan::alternatives) ||
            changed(&AssistAnswerPlan::offersRewrites)) {
            editorial_->apply(plan.primary, plan.alternatives, plan.leadRowSelectable(),
                              plan.alternativeRowsSelectable(), actions_.onSelectRewriteSuggestion);
        }
    } else {
        // Without a translation in the plan there is no widget for it, hence the test before the
        // call.
        if (plan.translation && changed(&AssistAnswerPlan::translation)) translation_->apply(*plan.translation);
        if (changed(&AssistAnswerPlan::primary)) primary_->apply(plan.primary);
    }
    if (changed(&AssistAnswerPlan::card)) {
        setPresent(*cardDivider_, plan.showsCardDivider());
        card_->apply(plan.card);
    }
    // Stored last, since the comparisons above need the previous plan.
    shown_ = plan;
}

void AssistAnswerView::build(const AssistAnswerPlan& plan) {
    // The sections of the other layout go after the event being handled, which one of them may
    // have sent.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop and the widget stays a child until then, so it is
            // hidden at once.
            widget->hide();
            widget->deleteLater();
        }
        // Taking the item out passes its ownership to this loop; deleting it leaves the widget
        // alone.
        delete item;
    }
    // The new layout may not recreate these three, while the divider and card are always
    // reassigned below.
    editorial_ = nullptr;
    translation_ = primary_ = nullptr;

    if (plan.writingLayout) {
        editorial_ = new StreamingEditorialAlternativesSectionView(this);
        column_->addWidget(editorial_);
    } else {
        if (plan.translation) {
            translation_ = new StreamingPrimarySectionView(resultInset, this);
            column_->addWidget(translation_);
            column_->addWidget(new PanelDivider(0.1, this));
        }
        primary_ = new StreamingPrimarySectionView(resultInset, this);
        column_->addWidget(primary_);
    }
    cardDivider_ = new PanelDivider(0.1, this);
    column_->addWidget(cardDivider_);
    card_ = new StreamingCandidateCardSectionView(actions_.onSave, this);
    column_->addWidget(card_);
}

}  // namespace mirvel
