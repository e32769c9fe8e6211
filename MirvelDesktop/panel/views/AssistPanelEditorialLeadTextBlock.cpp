/*
 * Stacks an option row holding the lead text above an indented rationale. The widgets are created
 * once, and each apply only updates their texts, the row's action and whether the rationale is
 * shown.
 */
#include "panel/views/AssistPanelEditorialLeadTextBlock.h"

#include "kit/PanelVisibility.h"
#include "panel/views/AssistPanelEditorialOptionRow.h"
#include "panel/views/StreamingTextContentView.h"

#include <QVBoxLayout>

namespace mirvel {
namespace {

// Row padding, bullet and gap: where the lead row's text starts.
constexpr int rowTextIndent = 26;

}  // namespace

// The row takes the lead text and the rationale takes its inset as parent, so the members must
// stay declared in this order, which is the order they are initialised in.
AssistPanelEditorialLeadTextBlock::AssistPanelEditorialLeadTextBlock(QWidget* parent)
    : QWidget(parent),
      leadText_(new StreamingTextContentView(StreamingTextContentView::sourceLook())),
      row_(new AssistPanelEditorialOptionRow(0.34, 10, leadText_, this)),
      supportingInset_(new QWidget(this)),
      supportingText_(new StreamingTextContentView(
          StreamingTextContentView::tierLook(AssistPanelTextTier::body, PanelForeground::secondary), supportingInset_)) {
    auto* inset = new QVBoxLayout(supportingInset_);
    inset->setContentsMargins(rowTextIndent, 0, 0, 0);
    inset->addWidget(supportingText_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(row_);
    column->addWidget(supportingInset_);
}

void AssistPanelEditorialLeadTextBlock::apply(const StreamingAssistPrimarySection& section,
                                             std::function<void()> onSelect) {
    leadText_->apply(section.body, QString::fromStdString(section.bodyPendingLabel));
    // Set on every call, so an empty function also removes the action of an earlier plan.
    row_->setAction(std::move(onSelect));
    // Text and label are both optional and both dereferenced below, so the rationale needs the two
    // together.
    const bool hasSupporting = section.supportingText && section.supportingPendingLabel;
    setPresent(*supportingInset_, hasSupporting);
    if (hasSupporting) {
        supportingText_->apply(*section.supportingText, QString::fromStdString(*section.supportingPendingLabel));
    }
}

}  // namespace mirvel
