#pragma once

#include "kit/PanelTextView.h"

namespace mirvel {

// Answer text split into paragraphs (panelParagraphs), each wrapping to the width it is given,
// with a fixed space between paragraphs. The user can select and copy it. A text longer than
// displayText::paragraphLimit shows its beginning and an ellipsis.
class AssistPanelParagraphText : public PanelTextView {
    Q_OBJECT

public:
    AssistPanelParagraphText(const QString& text, AssistPanelTextTier tier, PanelForeground foreground,
                             int paragraphSpacing, QWidget* parent = nullptr);
    AssistPanelParagraphText(const QString& text, const PanelTextStyle& style, PanelForeground foreground,
                             int paragraphSpacing, QWidget* parent = nullptr);

    // Shows a new text; the same text again changes nothing (a selection stays).
    void showText(const QString& text);
    // The whole text given, also where only its beginning is shown.
    const QString& shownText() const { return text_; }

    // The paragraphs as shown, in order, with their single line breaks as "\n".
    QStringList paragraphs() const;

private:
    void rebuildDocument();

    QString text_;
    int extraLineSpacing_;
    int paragraphSpacing_;
};

}  // namespace mirvel
