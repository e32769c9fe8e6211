#pragma once

#include <cstdint>
#include <map>

struct _XDisplay;

namespace mirvel {

// The display's modifier map as it stood when read: which keys set which of the eight
// modifiers. A keyboard mapping change may move any of them, so holders read it again then.
class X11ModifierMap {
public:
    static X11ModifierMap read(_XDisplay* display);

    // The mask of the modifiers the key sets (more than one bit when the map names it for
    // several); 0 for a key the map does not name.
    unsigned int maskOf(std::uint8_t keyCode) const;
    // Every key the map names, with its mask, by key code.
    const std::map<std::uint8_t, unsigned int>& keys() const { return masks_; }

private:
    std::map<std::uint8_t, unsigned int> masks_;
};

}  // namespace mirvel
