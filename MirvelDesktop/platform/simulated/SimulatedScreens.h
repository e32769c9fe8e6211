/*
 * Answers each query from public fields at the moment of the call, so a change to the layout shows
 * in the next answer.
 */
#pragma once

#include "platform/Screens.h"

namespace mirvel {

// Screens and a pointer that the test lays out.
class SimulatedScreens final : public Screens {
public:
    std::vector<DisplayScreen> screens() const override { return layout; }
    std::optional<DisplayScreen> mainScreen() const override {
        // Checked at each call because the layout can shrink; index 0 with an empty layout gives
        // no main screen.
        if (!mainIndex || *mainIndex >= layout.size()) return std::nullopt;
        return layout[*mainIndex];
    }
    ScreenPoint mouseLocation() const override { return mouse; }
    ScreenSpace space() const override { return ScreenSpace(primaryBottom); }

    std::vector<DisplayScreen> layout;
    std::optional<std::size_t> mainIndex = 0;
    ScreenPoint mouse;
    int primaryBottom = 0;
};

}  // namespace mirvel
