#pragma once

namespace mirvel {

// Every row's control sits in a column of this width at the right edge, so the controls line up;
// the choice menus in it are all equally wide.
inline constexpr int settingsControlColumnWidth = 272;
inline constexpr int settingsMenuWidth = 188;

// The settings content: always this wide, and between these heights (the first one shown).
inline constexpr int settingsContentWidth = 560;
inline constexpr int settingsContentMinimumHeight = 700;
inline constexpr int settingsContentIdealHeight = 840;
inline constexpr int settingsContentMaximumHeight = 900;

}  // namespace mirvel
