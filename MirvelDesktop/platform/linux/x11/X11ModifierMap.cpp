/*
 * Inverts the server's modifier table, which lists keys by modifier, into masks by key code. When
 * the table cannot be fetched the map stays empty and maskOf answers 0 for every key.
 */
#include "platform/linux/x11/X11ModifierMap.h"

#include <X11/Xlib.h>

#include <memory>

namespace mirvel {
namespace {

struct ModifierMappingDeleter {
    void operator()(XModifierKeymap* mapping) const { XFreeModifiermap(mapping); }
};

constexpr int modifierCount = 8;

}  // namespace

X11ModifierMap X11ModifierMap::read(_XDisplay* display) {
    X11ModifierMap map;
    const std::unique_ptr<XModifierKeymap, ModifierMappingDeleter> mapping(XGetModifierMapping(display));
    if (!mapping) return map;
    for (int modifier = 0; modifier < modifierCount; ++modifier) {
        for (int index = 0; index < mapping->max_keypermod; ++index) {
            // Each modifier has a row of max_keypermod slots: with 4 per row, modifier 2, index 1
            // is slot 9. Unused slots hold 0.
            const KeyCode key = mapping->modifiermap[modifier * mapping->max_keypermod + index];
            if (key != 0) map.masks_[key] |= 1u << modifier;
        }
    }
    return map;
}

unsigned int X11ModifierMap::maskOf(std::uint8_t keyCode) const {
    const auto found = masks_.find(keyCode);
    return found == masks_.end() ? 0 : found->second;
}

}  // namespace mirvel
