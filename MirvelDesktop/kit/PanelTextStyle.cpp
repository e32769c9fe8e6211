/*
 * Defines the fonts and line spacing of the panel's texts. Each style is built by makeStyle on the
 * first call that needs it and handed out by reference afterwards.
 */
#include "kit/PanelTextStyle.h"

#include <QStringList>

namespace mirvel {
namespace {

// Loose leading: a little more than the font's own line gap, on top of each style's extra space.
constexpr int looseLeading = 2;

PanelTextStyle makeStyle(int pixelSize, QFont::Weight weight, int extraLineSpacing, bool loose) {
    // With loose leading the body style's 3 becomes 5 and the source style's 5 becomes 7; meta
    // stays at 0.
    return {panelFont(pixelSize, weight), extraLineSpacing + (loose ? looseLeading : 0)};
}

}  // namespace

QFont panelFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Inter")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

const PanelTextStyle& panelTextStyle(AssistPanelTextTier tier) {
    // Being local, these fonts are not made during static initialisation, before the application
    // object exists.
    static const PanelTextStyle display = makeStyle(18, QFont::DemiBold, 2, true);
    static const PanelTextStyle body = makeStyle(15, QFont::Normal, 3, true);
    static const PanelTextStyle meta = makeStyle(12, QFont::DemiBold, 0, false);
    switch (tier) {
    case AssistPanelTextTier::display: return display;
    case AssistPanelTextTier::body: return body;
    case AssistPanelTextTier::meta: return meta;
    }
    // Reached only by a value that is none of the tiers above.
    return body;
}

const PanelTextStyle& panelSourceTextStyle() {
    static const PanelTextStyle source = makeStyle(16, QFont::Normal, 5, true);
    return source;
}

}  // namespace mirvel
