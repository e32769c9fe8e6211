/*
 * Hands out the peek's text styles as shared constants. Each is made at the first call and kept
 * until the process ends, so callers may hold the references. Making them inside functions also
 * delays the fonts until they are asked for, which must be after the application object exists, as
 * Qt requires for fonts.
 */
#include "peek/LearningPeekTextStyles.h"

namespace mirvel::learningPeekTextStyles {
namespace {

PanelTextStyle style(int pixelSize, QFont::Weight weight, int extraLineSpacing = 0) {
    return {panelFont(pixelSize, weight), extraLineSpacing};
}

}  // namespace

const PanelTextStyle& headline() {
    static const PanelTextStyle made = style(24, QFont::DemiBold);
    return made;
}

const PanelTextStyle& explanation() {
    static const PanelTextStyle made = style(15, QFont::Normal, 3);
    return made;
}

const PanelTextStyle& example() {
    static const PanelTextStyle made = style(14, QFont::Normal, 3);
    return made;
}

const PanelTextStyle& detailTitle() {
    static const PanelTextStyle made = style(13, QFont::DemiBold);
    return made;
}

// The same object as the example style, as is messageText, so changing that style changes all
// three.
const PanelTextStyle& detailText() { return example(); }

const PanelTextStyle& savedCaption() {
    static const PanelTextStyle made = style(12, QFont::Normal, 2);
    return made;
}

const PanelTextStyle& expandControl() {
    static const PanelTextStyle made = style(12, QFont::Medium);
    return made;
}

const PanelTextStyle& messageTitle() {
    static const PanelTextStyle made = style(18, QFont::DemiBold);
    return made;
}

const PanelTextStyle& messageText() { return example(); }

const PanelTextStyle& emptyTitle() {
    static const PanelTextStyle made = style(22, QFont::DemiBold);
    return made;
}

}  // namespace mirvel::learningPeekTextStyles
