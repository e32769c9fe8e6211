#pragma once

#include "kit/PanelTextView.h"

namespace mirvel {

// A card's headline, or another single text from a model, in a font of its own: it wraps onto
// as many lines as it needs, keeps its line breaks and draws its first thousand characters
// (displayText::headlineLimit) whole, an ellipsis standing for anything beyond.
class PanelHeadlineText : public PanelTextView {
    Q_OBJECT

public:
    PanelHeadlineText(const QString& text, const QFont& font, PanelForeground foreground, QWidget* parent = nullptr);
    PanelHeadlineText(const QString& text, AssistPanelTextTier tier, PanelForeground foreground,
                      QWidget* parent = nullptr);

    // The text as given.
    const QString& text() const { return text_; }
    // A new text; the same text again changes nothing (a selection stays).
    void setText(const QString& text);

private:
    void rebuildDocument();

    QString text_;
};

}  // namespace mirvel
