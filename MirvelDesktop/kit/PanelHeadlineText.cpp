/*
 * Shows a text as one block without extra spacing, after capping it. text_ keeps the text as
 * given, and the document is rebuilt only when that changes.
 */
#include "kit/PanelHeadlineText.h"

#include "kit/PanelDisplayText.h"

namespace mirvel {

PanelHeadlineText::PanelHeadlineText(const QString& text, const QFont& font, PanelForeground foreground,
                                     QWidget* parent)
    : PanelTextView({font, 0}, foreground, parent), text_(text) {
    rebuildDocument();
}

PanelHeadlineText::PanelHeadlineText(const QString& text, AssistPanelTextTier tier, PanelForeground foreground,
                                     QWidget* parent)
    : PanelHeadlineText(text, panelTextStyle(tier).font, foreground, parent) {}

void PanelHeadlineText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    rebuildDocument();
}

void PanelHeadlineText::rebuildDocument() {
    QString shown = displayText::capped(text_, displayText::headlineLimit);
    // Blank lines stay, since nothing is split here. A "\r\n" becomes one "\n", so it counts as a
    // single break.
    showBlocks({shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))}, 0, 0);
}

}  // namespace mirvel
