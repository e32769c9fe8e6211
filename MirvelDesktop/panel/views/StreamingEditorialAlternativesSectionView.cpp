/*
 * Lays out a rewrite answer as one column and updates it in place as new states arrive. apply()
 * hands the lead to its text block, then shows or hides the alternatives group and fills it with
 * one row per item or with a single pending row. The helpers share rows_ and rowsArePending_: the
 * flag tells which content widget the rows hold, and the unchecked casts on content() rely on it.
 * Rows must therefore be cleared whenever the flag flips.
 */
#include "panel/views/StreamingEditorialAlternativesSectionView.h"

#include "kit/AssistPanelSourceParagraphText.h"
#include "kit/PanelLabel.h"
#include "kit/PanelVisibility.h"
#include "panel/views/AssistPanelEditorialLeadTextBlock.h"
#include "panel/views/AssistPanelEditorialOptionRow.h"
#include "panel/views/AssistPanelEditorialSupportingOptionsGroup.h"
#include "panel/views/PendingInlineStatus.h"

#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr qreal alternativeBulletOpacity = 0.22;
constexpr int rowVerticalPadding = 10;

}  // namespace

StreamingEditorialAlternativesSectionView::StreamingEditorialAlternativesSectionView(QWidget* parent)
    : QWidget(parent),
      lead_(new AssistPanelEditorialLeadTextBlock(this)),
      group_(new AssistPanelEditorialSupportingOptionsGroup("Alternative", this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new PanelLabel("Rewrite", AssistPanelTextTier::meta, PanelForeground::secondary, this));
    auto* blocks = new QVBoxLayout;
    blocks->setSpacing(20);
    blocks->addWidget(lead_);
    blocks->addWidget(group_);
    column->addLayout(blocks);
}

void StreamingEditorialAlternativesSectionView::apply(
    const StreamingAssistPrimarySection& primary, const std::optional<StreamingAssistAlternativesSection>& alternatives,
    bool leadSelectable, bool alternativesSelectable, const SelectRewrite& onSelectRewrite) {
    std::function<void()> selectLead;
    if (leadSelectable && primary.body.isReady()) {
        // The text and the callback are captured by copy, because the choice is made after apply()
        // has returned and the section belongs to the caller. If the body is not ready, the lead
        // gets an empty function even when leadSelectable is true.
        selectLead = [onSelectRewrite, text = *primary.body.text] { onSelectRewrite(text); };
    }
    lead_->apply(primary, std::move(selectLead));

    using Kind = StreamingAssistAlternativesState::Kind;
    const bool shown = alternatives && alternatives->state.kind != Kind::hidden;
    setPresent(*group_, shown);
    if (!shown) {
        // A hidden group keeps no rows. rowsArePending_ may hold its old value here, since no row
        // is left for it to describe.
        removeRowsFrom(0);
        return;
    }
    group_->setTitle(QString::fromStdString(alternatives->title));
    if (alternatives->state.kind == Kind::ready) {
        showAlternatives(alternatives->state.items, alternativesSelectable, onSelectRewrite);
    } else {
        showPendingAlternatives(QString::fromStdString(alternatives->pendingLabel));
    }
}

void StreamingEditorialAlternativesSectionView::showAlternatives(const std::vector<std::string>& items,
                                                                 bool selectable, const SelectRewrite& onSelectRewrite) {
    // A pending row holds a PendingInlineStatus, so it cannot be reused for text: the cast in the
    // loop below would be wrong for it.
    if (rowsArePending_) removeRowsFrom(0);
    rowsArePending_ = false;
    group_->setContentSpacing(0);
    // Surplus rows go first. With five rows and three items, rows 3 and 4 are removed and rows 0
    // to 2 get new text; with two rows and three items, nothing is removed and a third row is
    // appended.
    removeRowsFrom(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        const QString text = QString::fromStdString(items[index]);
        if (index < rows_.size()) {
            static_cast<AssistPanelSourceParagraphText&>(rows_[index]->content()).showText(text);
        } else {
            auto* row = new AssistPanelEditorialOptionRow(alternativeBulletOpacity, rowVerticalPadding,
                                                          new AssistPanelSourceParagraphText(text), group_);
            group_->rows().addWidget(row);
            rows_.push_back(row);
        }
        // Set on reused rows too: the action carries its own copy of the item, so a kept row would
        // otherwise still hand over the earlier text.
        rows_[index]->setAction(selectable ? std::function<void()>([onSelectRewrite, item = items[index]] {
            onSelectRewrite(item);
        })
                                           : std::function<void()>());
    }
}

void StreamingEditorialAlternativesSectionView::showPendingAlternatives(const QString& label) {
    // Text rows are cleared here, so a row found below can only be the one pending row, and its
    // label is changed in place.
    if (!rowsArePending_) removeRowsFrom(0);
    rowsArePending_ = true;
    group_->setContentSpacing(6);
    if (rows_.empty()) {
        auto* row = new AssistPanelEditorialOptionRow(alternativeBulletOpacity, rowVerticalPadding,
                                                      new PendingInlineStatus(label), group_);
        group_->rows().addWidget(row);
        rows_.push_back(row);
    } else {
        static_cast<PendingInlineStatus&>(rows_.front()->content()).setLabel(label);
    }
}

void StreamingEditorialAlternativesSectionView::removeRowsFrom(std::size_t index) {
    while (rows_.size() > index) {
        // A row may be running its own action right now: let it finish before it goes.
        rows_.back()->hide();
        // Deletion waits for the event loop, so the row leaves rows_ at once and later updates
        // cannot reach it.
        rows_.back()->deleteLater();
        rows_.pop_back();
    }
}

}  // namespace mirvel
