#pragma once

#include "platform/KeyboardEvents.h"
#include "platform/linux/x11/FocusedElementIsTerminal.h"

#include <memory>

namespace mirvel {

class X11Connection;

// Key presses synthesized with XTest. Command stands for the desktop's shortcut modifier,
// Control; when a terminal window is active Shift is added, since a plain Control+C would
// interrupt the program running in the terminal instead of copying. A terminal is told by its
// window class, its desktop entry and, with the query given, its focused accessible element.
// Modifier keys the user still holds are released around the synthesized keys and pressed
// again after them.
class X11KeyboardEvents final : public KeyboardEvents {
public:
    // Throws PlatformError when no display is reachable.
    explicit X11KeyboardEvents(FocusedElementIsTerminal focusedElementIsTerminal = {});
    ~X11KeyboardEvents() override;

    bool isKeyDown(std::uint16_t keyCode) const override;
    bool post(const std::vector<KeyEvent>& events) override;

private:
    bool activeWindowIsTerminal() const;
    // The keys of the modifiers held down now, lock keys left out.
    std::vector<unsigned char> heldModifierKeys() const;

    std::unique_ptr<X11Connection> connection_;
    FocusedElementIsTerminal focusedElementIsTerminal_;
    bool hasXTest_ = false;
};

}  // namespace mirvel
