#pragma once

#include "kit/PanelTextStyle.h"

// The peek's texts: the font of each and the extra space between its wrapped lines.
namespace mirvel::learningPeekTextStyles {

const PanelTextStyle& headline();
const PanelTextStyle& explanation();
const PanelTextStyle& example();
const PanelTextStyle& detailTitle();
const PanelTextStyle& detailText();
const PanelTextStyle& savedCaption();
const PanelTextStyle& expandControl();
// The chevron beside the expand control's text, in logical pixels.
inline constexpr int expandChevronSize = 10;
const PanelTextStyle& messageTitle();
const PanelTextStyle& messageText();
const PanelTextStyle& emptyTitle();

}  // namespace mirvel::learningPeekTextStyles
