/*
 * Shows a title over a body text and an optional supporting text. Both apply() overloads take the
 * same path, as the one for a text section copies its fields into a primary section and calls the
 * other. The text widgets are created once and switch between pending and ready by themselves, so
 * an update only passes on the look, the state and the label.
 */
#include "panel/views/StreamingPrimarySectionView.h"

#include "kit/PanelLabel.h"
#include "kit/PanelVisibility.h"
#include "panel/views/StreamingTextContentView.h"

#include <QVBoxLayout>

namespace mirvel {

StreamingPrimarySectionView::StreamingPrimarySectionView(int contentHorizontalInset, QWidget* parent)
    : QWidget(parent),
      title_(new PanelLabel({}, AssistPanelTextTier::meta, PanelForeground::secondary, this)),
      body_(new StreamingTextContentView(
          StreamingTextContentView::tierLook(AssistPanelTextTier::body, PanelForeground::primary), this)),
      supporting_(new StreamingTextContentView(
          StreamingTextContentView::tierLook(AssistPanelTextTier::body, PanelForeground::secondary), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title_);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(contentHorizontalInset, 0, contentHorizontalInset, 0);
    texts->setSpacing(12);
    texts->addWidget(body_);
    texts->addWidget(supporting_);
    column->addLayout(texts);
}

void StreamingPrimarySectionView::apply(const StreamingAssistPrimarySection& section) {
    const QString title = QString::fromStdString(section.title);
    if (title_->text() != title) title_->setText(title);
    // The look is set before the state, so a text widget created by the apply() below already has
    // the right tier.
    body_->setLook(StreamingTextContentView::tierLook(
        section.emphasized ? AssistPanelTextTier::display : AssistPanelTextTier::body, PanelForeground::primary));
    body_->apply(section.body, QString::fromStdString(section.bodyPendingLabel));
    // Both the state and its pending label must be present. With only one of them the widget is
    // hidden and keeps its last content, as its apply() is skipped.
    const bool hasSupporting = section.supportingText && section.supportingPendingLabel;
    setPresent(*supporting_, hasSupporting);
    if (hasSupporting) supporting_->apply(*section.supportingText, QString::fromStdString(*section.supportingPendingLabel));
}

void StreamingPrimarySectionView::apply(const StreamingAssistTextSection& section) {
    // The supporting fields are not named here, so they take their defaults.
    apply(StreamingAssistPrimarySection{.title = section.title,
                                       .emphasized = section.emphasized,
                                       .body = section.body,
                                       .bodyPendingLabel = section.pendingLabel});
}

}  // namespace mirvel
