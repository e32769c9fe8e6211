/*
 * Sets a quoted text in a rounded card: the card gives the fill and padding, the paragraph text
 * inside does the layout and takes each new text.
 */
#include "kit/AssistPanelQuotedSourceTextBlock.h"

#include "kit/AssistPanelSourceParagraphText.h"

#include <QVBoxLayout>

namespace mirvel {

AssistPanelQuotedSourceTextBlock::AssistPanelQuotedSourceTextBlock(const QString& text, QWidget* parent)
    : RoundedCard({.cornerRadius = 10, .padding = QMargins(16, 14, 16, 14), .fillOpacity = 0.06}, parent),
      text_(new AssistPanelSourceParagraphText(text, this)) {
    content()->addWidget(text_);
}

void AssistPanelQuotedSourceTextBlock::showText(const QString& text) { text_->showText(text); }

}  // namespace mirvel
