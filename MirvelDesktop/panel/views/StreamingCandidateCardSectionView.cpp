/*
 * Shows one section whose content switches between a pending status and a card block. At most one
 * of card_ and pending_ is set, and the one that is set marks the content to update in place; the
 * other kind is built anew on a switch. A hidden section changes neither, so showing it again with
 * the same kind reuses the content.
 */
#include "panel/views/StreamingCandidateCardSectionView.h"

#include "kit/PanelVisibility.h"
#include "kit/QuietInsetFrame.h"
#include "panel/views/CandidateCardBlock.h"
#include "panel/views/PendingInlineStatus.h"
#include "panel/views/WorthLearningSection.h"

#include <QVBoxLayout>

namespace mirvel {

StreamingCandidateCardSectionView::StreamingCandidateCardSectionView(std::function<void()> onSave, QWidget* parent)
    : QWidget(parent), onSave_(std::move(onSave)), section_(new WorthLearningSection(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(section_);
}

void StreamingCandidateCardSectionView::apply(const StreamingAssistCandidateCardSection& section) {
    using Kind = StreamingAssistCandidateCardState::Kind;
    setPresent(*this, section.state.kind != Kind::hidden);
    if (section.state.kind == Kind::ready) {
        pending_ = nullptr;
        if (card_) {
            // A ready state must hold a card, as ready() ensures; the optional is read without a
            // check.
            card_->apply(*section.state.card, section.canSave, section.isSaved);
        } else {
            // onSave_ is passed without a move, because a return to pending and then to ready
            // builds another block that needs it.
            card_ = new CandidateCardBlock(*section.state.card, section.canSave, section.isSaved, onSave_);
            section_->setContent(card_);
        }
    } else if (section.state.kind == Kind::pending) {
        card_ = nullptr;
        const QString label = QString::fromStdString(section.pendingLabel);
        if (pending_) {
            pending_->setLabel(label);
        } else {
            auto* inset = new QuietInsetFrame(12, 18);
            pending_ = new PendingInlineStatus(label, inset);
            inset->content()->addWidget(pending_);
            section_->setContent(inset);
        }
    }
}

}  // namespace mirvel
