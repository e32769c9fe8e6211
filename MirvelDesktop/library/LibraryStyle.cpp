/*
 * Gives the Library's views their fonts, paragraph styles and quiet colours by role, all built
 * from the view kit. The fonts and tints are made anew for each call, while the two paragraph
 * styles are built once, on first use, and handed out by reference, so callers share one instance
 * of each.
 */
#include "library/LibraryStyle.h"

#include "kit/PanelColors.h"

#include <QLabel>

namespace mirvel::libraryStyle {
namespace {

// The body's extra line spacing, on top of the kit's loose leading.
constexpr int bodyExtraLineSpacing = 4 + 2;

}  // namespace

QFont headlineFont() { return panelFont(32, QFont::DemiBold); }
QFont sectionTitleFont() { return panelFont(19, QFont::DemiBold); }
QFont blockLabelFont() { return panelFont(13, QFont::DemiBold); }
QFont captionFont() { return panelFont(13, QFont::Normal); }
QFont rowHeadlineFont() { return panelFont(13, QFont::Medium); }
QFont rowCaptionFont() { return panelFont(11, QFont::Normal); }
QFont placeholderTitleFont() { return panelFont(17, QFont::DemiBold); }
QFont placeholderDescriptionFont() { return panelFont(13, QFont::Normal); }

const PanelTextStyle& bodyStyle() {
    static const PanelTextStyle style{panelFont(16, QFont::Normal), bodyExtraLineSpacing};
    return style;
}

// Starts from a copy of bodyStyle(), so a change to the body's size or spacing reaches quotes too.
const PanelTextStyle& quotedStyle() {
    static const PanelTextStyle style = [] {
        PanelTextStyle italic = bodyStyle();
        italic.font.setItalic(true);
        return italic;
    }();
    return style;
}

QColor secondaryTint(const QPalette& palette, qreal opacity) {
    return panelColors::withOpacity(panelColors::secondary(palette), opacity);
}

void useTertiaryForeground(QLabel& label) { label.setForegroundRole(QPalette::PlaceholderText); }

}  // namespace mirvel::libraryStyle
