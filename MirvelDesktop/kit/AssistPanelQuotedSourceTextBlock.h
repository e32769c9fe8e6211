#pragma once

#include "kit/RoundedCard.h"

namespace mirvel {

class AssistPanelSourceParagraphText;

// The captured selection quoted above an answer: the source text on a faint rounded fill.
class AssistPanelQuotedSourceTextBlock : public RoundedCard {
    Q_OBJECT

public:
    explicit AssistPanelQuotedSourceTextBlock(const QString& text, QWidget* parent = nullptr);

    void showText(const QString& text);
    AssistPanelSourceParagraphText& sourceText() const { return *text_; }

private:
    AssistPanelSourceParagraphText* text_;
};

}  // namespace mirvel
