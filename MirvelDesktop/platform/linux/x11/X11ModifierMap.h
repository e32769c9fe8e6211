#pragma once

#include <X11/Xlib.h>

#include <map>

namespace mirvel {

// The display's modifier map as it stood when read: which keys set which of the eight
// modifiers. A keyboard mapping change may move any of them, so holders read it again then.
class X11ModifierMap {
public:
    static X11ModifierMap read(Display* display);

    // The mask of the modifiers the key sets (more than one bit when the map names it for
    // several); 0 for a key the map does not name.
    unsigned maskOf(KeyCode keyCode) const;
    // Every key the map names, with its mask, by key code.
    const std::map<KeyCode, unsigned>& keys() const { return masks_; }

private:
    std::map<KeyCode, unsigned> masks_;
};

}  // namespace mirvel
