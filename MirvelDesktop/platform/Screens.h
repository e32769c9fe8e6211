#pragma once

#include "platform/ScreenGeometry.h"

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// One screen: its whole area and the part windows may use (without panels and docks).
struct DisplayScreen {
    std::string localizedName;
    ScreenRect frame;
    ScreenRect visibleFrame;
    bool operator==(const DisplayScreen&) const = default;
};

// The screens and the pointer, in ScreenGeometry's space. Main thread only.
class Screens {
public:
    virtual ~Screens() = default;

    // In the system's order; the primary screen first.
    virtual std::vector<DisplayScreen> screens() const = 0;
    // The screen the desktop treats as the main one, if any.
    virtual std::optional<DisplayScreen> mainScreen() const = 0;
    virtual ScreenPoint mouseLocation() const = 0;
    // Converts window geometry between the window system's space and this one.
    virtual ScreenSpace space() const = 0;
};

}  // namespace mirvel
