#pragma once

#include "kit/AssistPanelTextTier.h"

#include <QFont>

namespace mirvel {

// A font with the extra space the panel puts between the lines of a wrapped text.
struct PanelTextStyle {
    QFont font;
    int extraLineSpacing = 0;
};

// Inter at a size in logical pixels, the system sans where Inter is not installed.
QFont panelFont(int pixelSize, QFont::Weight weight);

// The style of a tier; created once and shared by every view.
const PanelTextStyle& panelTextStyle(AssistPanelTextTier tier);

// The user's own text and rewrites: larger than answer text, with more air between the lines.
const PanelTextStyle& panelSourceTextStyle();

}  // namespace mirvel
