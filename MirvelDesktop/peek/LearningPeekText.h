#pragma once

#include "kit/PanelColors.h"
#include "kit/PanelTextStyle.h"

#include <string>

class QWidget;

namespace mirvel {

class AssistPanelParagraphText;
class PanelLabel;

// A text of the peek that wraps at the width it is given and is never cut off; a blank line
// between paragraphs keeps its space.
AssistPanelParagraphText* makeLearningPeekText(const std::string& text, const PanelTextStyle& style,
                                               PanelForeground foreground, QWidget* parent = nullptr);

// A title of the peek, on one line or wrapping.
PanelLabel* makeLearningPeekTitle(const std::string& text, const PanelTextStyle& style, PanelForeground foreground,
                                  bool wraps, QWidget* parent = nullptr);

}  // namespace mirvel
