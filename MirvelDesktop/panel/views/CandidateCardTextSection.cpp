/*
 * Shows a small title above a paragraph, and lets the paragraph be replaced later while the title
 * stays as constructed.
 */
#include "panel/views/CandidateCardTextSection.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelLabel.h"

#include <QVBoxLayout>

namespace mirvel {

CandidateCardTextSection::CandidateCardTextSection(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent),
      text_(new AssistPanelParagraphText(text, AssistPanelTextTier::body, PanelForeground::secondary, 12, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // No pointer to the label is kept, since only the text below it changes; the section owns it
    // as its parent.
    column->addWidget(new PanelLabel(title, AssistPanelTextTier::meta, PanelForeground::secondary, this));
    column->addWidget(text_);
}

void CandidateCardTextSection::showText(const QString& text) { text_->showText(text); }

}  // namespace mirvel
