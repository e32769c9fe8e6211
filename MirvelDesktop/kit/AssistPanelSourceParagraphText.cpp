/*
 * Only picks style, colour and spacing; the base class splits and shows the text.
 */
#include "kit/AssistPanelSourceParagraphText.h"

namespace mirvel {

AssistPanelSourceParagraphText::AssistPanelSourceParagraphText(const QString& text, QWidget* parent)
    : AssistPanelParagraphText(text, panelSourceTextStyle(), PanelForeground::primary, 12, parent) {}

}  // namespace mirvel
