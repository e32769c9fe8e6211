/*
 * Lays out one text as paragraph blocks: it is capped, split by panelParagraphs and handed to the
 * base view's showBlocks. This happens at construction and again when showText brings a different
 * text. text_ keeps the text uncut, so only the document is shortened.
 */
#include "kit/AssistPanelParagraphText.h"

#include "kit/PanelDisplayText.h"
#include "kit/PanelParagraphs.h"
#include "kit/PanelVisibility.h"

#include <QTextBlock>

namespace mirvel {

AssistPanelParagraphText::AssistPanelParagraphText(const QString& text, AssistPanelTextTier tier,
                                                   PanelForeground foreground, int paragraphSpacing, QWidget* parent)
    : AssistPanelParagraphText(text, panelTextStyle(tier), foreground, paragraphSpacing, parent) {}

AssistPanelParagraphText::AssistPanelParagraphText(const QString& text, const PanelTextStyle& style,
                                                   PanelForeground foreground, int paragraphSpacing, QWidget* parent)
    : PanelTextView(style, foreground, parent),
      text_(text),
      extraLineSpacing_(style.extraLineSpacing),
      paragraphSpacing_(paragraphSpacing) {
    rebuildDocument();
}

void AssistPanelParagraphText::showText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    rebuildDocument();
}

QStringList AssistPanelParagraphText::paragraphs() const {
    QStringList result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Reads back what is drawn, so the zero-width spaces added for wrapping come out. A
        // document has one block even when it holds no text; skipping empty blocks gives an empty
        // list then.
        const QString shown = displayText::withoutBreakOpportunities(block.text());
        if (!shown.isEmpty()) result << QString(shown).replace(QChar::LineSeparator, u'\n');
    }
    return result;
}

void AssistPanelParagraphText::rebuildDocument() {
    QStringList blocks;
    // Capping before the split makes the limit count all paragraphs together, not each one.
    const QString shown = displayText::capped(text_, displayText::paragraphLimit);
    for (const std::string& paragraph : panelParagraphs(shown.toStdString())) blocks << QString::fromStdString(paragraph);
    showBlocks(blocks, paragraphSpacing_, extraLineSpacing_);
    // An empty text shows nothing and takes no room.
    setPresent(*this, !blocks.isEmpty());
}

}  // namespace mirvel
