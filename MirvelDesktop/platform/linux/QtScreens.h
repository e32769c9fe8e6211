#pragma once

#include "platform/Screens.h"

namespace mirvel {

// The toolkit's screens and pointer position, converted once into ScreenGeometry's space. The
// main screen is the desktop's primary one.
class QtScreens final : public Screens {
public:
    std::vector<DisplayScreen> screens() const override;
    std::optional<DisplayScreen> mainScreen() const override;
    ScreenPoint mouseLocation() const override;
    ScreenSpace space() const override;
};

}  // namespace mirvel
