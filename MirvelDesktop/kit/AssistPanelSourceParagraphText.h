#pragma once

#include "kit/AssistPanelParagraphText.h"

namespace mirvel {

// The user's own text and the rewrites offered for it, in the larger source style, 12 px
// between paragraphs, in the primary colour.
class AssistPanelSourceParagraphText : public AssistPanelParagraphText {
    Q_OBJECT

public:
    explicit AssistPanelSourceParagraphText(const QString& text, QWidget* parent = nullptr);
};

}  // namespace mirvel
