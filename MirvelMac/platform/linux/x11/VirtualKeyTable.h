#pragma once

#include <cstdint>
#include <optional>

namespace mirvel {

// Between the reference layout's virtual key codes and modifier bits, which shortcuts are
// stored and compared in, and X11 key symbols and modifier masks.
std::optional<unsigned long> keysymForVirtualKey(std::uint32_t keyCode);
std::optional<std::uint16_t> virtualKeyForKeysym(unsigned long keysym);

// Shift, Control, Option (Mod1, Alt) and Command (Mod4, Super); every other bit is ignored.
unsigned int x11ModifierMask(std::uint64_t modifierFlags);

}  // namespace mirvel
