/*
 * Makes the peek's text widgets from standard strings, read as UTF-8, so that its views share one
 * way of spacing paragraphs and wrapping titles.
 */
#include "peek/LearningPeekText.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelLabel.h"

namespace mirvel {

AssistPanelParagraphText* makeLearningPeekText(const std::string& text, const PanelTextStyle& style,
                                               PanelForeground foreground, QWidget* parent) {
    // A blank line is as high as a line of the text.
    const int paragraphSpacing = style.font.pixelSize() + style.extraLineSpacing;
    // The spacing relies on a font sized in pixels, since QFont reports -1 for one sized in
    // points; 14 pixels with 3 extra give 17.
    return new AssistPanelParagraphText(QString::fromStdString(text), style, foreground, paragraphSpacing, parent);
}

PanelLabel* makeLearningPeekTitle(const std::string& text, const PanelTextStyle& style, PanelForeground foreground,
                                  bool wraps, QWidget* parent) {
    auto* label = new PanelLabel(QString::fromStdString(text), style.font, foreground, parent);
    label->setWordWrap(wraps);
    return label;
}

}  // namespace mirvel
