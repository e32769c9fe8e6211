#pragma once

#include <cstdint>
#include <optional>

// Translation between the virtual key codes and modifierFlags bits that shortcuts are stored
// with and the X11 keyboard: keysyms and the modifier masks of a key event's state. The live
// hot-key registrar and event monitors translate here, in both directions, so that a shortcut
// recorded from a live key event arms and fires as the same keys.
//
// Modifiers: Command is Super (Mod4), Option is Alt (Mod1), Control is Control, Shift is Shift;
// Caps Lock (Lock) reads as the capsLock flag. Num Lock and the remaining masks play no part.
namespace mirvel {

// Keysyms are plain numbers here, so that users of this module need no X headers.
using X11Keysym = std::uint32_t;

// The keysym to look up (or grab) for a virtual key code: letters as lower case, the left or
// right keysym of a modifier key. Nothing for a code without an X11 counterpart.
// Keys that have no virtual key code reach the event monitors as unmappedVirtualKeyCode.
std::optional<X11Keysym> x11KeysymForKeyCode(std::uint16_t keyCode);

// The virtual key code of a keysym as found in a key event, whatever the level: "a" and "A"
// are the same key, as are Tab and the shifted left tab, Alt and Meta.
std::optional<std::uint16_t> keyCodeForX11Keysym(X11Keysym keysym);

// The X11 modifier mask for the Shift, Control, Option and Command bits; other bits are ignored.
unsigned x11ModifierMask(std::uint64_t modifierFlags);

// The modifierFlags bits of an X11 key or button event state.
std::uint64_t modifierFlagsForX11State(unsigned state);

}  // namespace mirvel
